# Layers that cannot tangle. Each folder of src/ is a static library (its ui/ folder a second one)
# that names the libraries it uses. A library sees only the headers of itself and of what it links:
# its headers are exposed through a folder of links in the build tree, one folder per library, and
# src/ itself is never an include directory. So an include that runs back up a layer does not
# compile (the header is not found), instead of compiling and tangling the layers quietly.
#
#   vorp_library(NAME vorp_store DIR store
#                SOURCES Database.cpp Database.h ...
#                INTERNAL SqlAccess.h          # headers only its own sources see
#                PUBLIC vorp_base Qt6::Sql     # what its headers need
#                PRIVATE PkgConfig::LIBMDB)    # what only its sources need
#
# An internal header is exposed through a folder of its own that only the library's sources have on
# their include path, so an include of it from any other library fails to compile as a back-edge does.
function(vorp_library)
  cmake_parse_arguments(L "" "NAME;DIR" "SOURCES;INTERNAL;PUBLIC;PRIVATE" ${ARGN})
  set(src_dir ${PROJECT_SOURCE_DIR}/src/${L_DIR})
  set(sources "")
  set(exposed ${PROJECT_BINARY_DIR}/layers/${L_NAME})
  file(REMOVE_RECURSE ${exposed})
  file(MAKE_DIRECTORY ${exposed}/${L_DIR})
  foreach(s ${L_SOURCES})
    if(NOT EXISTS ${src_dir}/${s} AND NOT s MATCHES "\\.qrc$")
      message(FATAL_ERROR "${L_NAME}: ${L_DIR}/${s} does not exist")
    endif()
    if(s MATCHES "\\.qrc$")
      list(APPEND sources ${s})
    else()
      list(APPEND sources ${src_dir}/${s})
    endif()
    if(s MATCHES "\\.h$")
      file(CREATE_LINK ${src_dir}/${s} ${exposed}/${L_DIR}/${s} SYMBOLIC)
    endif()
  endforeach()
  set(internal ${PROJECT_BINARY_DIR}/internal/${L_NAME})
  file(REMOVE_RECURSE ${internal})
  foreach(h ${L_INTERNAL})
    if(NOT EXISTS ${src_dir}/${h})
      message(FATAL_ERROR "${L_NAME}: ${L_DIR}/${h} does not exist")
    endif()
    list(APPEND sources ${src_dir}/${h})
    file(MAKE_DIRECTORY ${internal}/${L_DIR})
    file(CREATE_LINK ${src_dir}/${h} ${internal}/${L_DIR}/${h} SYMBOLIC)
  endforeach()
  add_library(${L_NAME} STATIC ${sources})
  target_include_directories(${L_NAME} PUBLIC ${exposed})
  if(L_INTERNAL)
    target_include_directories(${L_NAME} PRIVATE ${internal})
  endif()
  target_link_libraries(${L_NAME} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
endfunction()
