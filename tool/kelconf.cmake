# The config tool: everything but main() in a library that the tests link.
add_library(kelconf_app STATIC menu_drawing.cpp main_loop.cpp options.cpp)
target_include_directories(kelconf_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kelconf_app PUBLIC kelmor kelconf_core kelconf_fonts PkgConfig::SDL_TTF PkgConfig::SDL)

add_executable(utf_kelconf utf_kelconf.cpp)
target_link_libraries(utf_kelconf PRIVATE kelconf_app)
if(KELMOR_INSTALL)
  install(TARGETS utf_kelconf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
