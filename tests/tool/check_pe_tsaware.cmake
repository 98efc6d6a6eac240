# Checks that a 64-bit Windows program is marked Terminal-Server-aware in its
# PE header: Wine answers the same either way, so the mark is read here.
#   cmake -DPROGRAM=utf_kelconf.exe -P check_pe_tsaware.cmake

# The little-endian number of SIZE bytes at OFFSET.
function(read_le out offset size)
  file(READ ${PROGRAM} hex OFFSET ${offset} LIMIT ${size} HEX)
  string(LENGTH "${hex}" length)
  math(EXPR wanted "${size} * 2")
  if(NOT length EQUAL wanted)
    message(FATAL_ERROR "${PROGRAM}: no PE header where its DOS header points")
  endif()
  set(value "")
  foreach(at RANGE 0 ${wanted} 2)
    if(at LESS wanted)
      string(SUBSTRING "${hex}" ${at} 2 byte)
      set(value "${byte}${value}")
    endif()
  endforeach()
  math(EXPR value "0x${value}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

read_le(pe 60 4)                         # e_lfanew
read_le(signature ${pe} 4)
if(NOT signature EQUAL 17744)            # "PE\0\0"
  message(FATAL_ERROR "${PROGRAM}: no PE signature")
endif()
math(EXPR optional "${pe} + 24")
read_le(magic ${optional} 2)
if(NOT magic EQUAL 523)                  # 0x20b, PE32+
  message(FATAL_ERROR "${PROGRAM}: not a 64-bit program (optional header magic ${magic})")
endif()
math(EXPR at "${optional} + 70")         # DllCharacteristics
read_le(characteristics ${at} 2)
math(EXPR aware "${characteristics} & 0x8000")
if(NOT aware)
  message(FATAL_ERROR "${PROGRAM}: not Terminal-Server-aware (DllCharacteristics ${characteristics})")
endif()
message(STATUS "${PROGRAM}: Terminal-Server-aware")
