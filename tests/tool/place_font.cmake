# Puts a font into a Wine prefix's fonts folder for the drawing tests, where
# font discovery finds it, or takes it away again.
#   cmake -DFONT=FILE -DPLACED=PATH -P place_font.cmake
#   cmake -DPLACED=PATH -DREMOVE=ON -P place_font.cmake
if(REMOVE)
  file(REMOVE ${PLACED})
  return()
endif()
if(NOT EXISTS ${FONT})
  message(FATAL_ERROR "no font at ${FONT} (written with the tests' font fixtures)")
endif()
get_filename_component(folder ${PLACED} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(COPY_FILE ${FONT} ${PLACED})
