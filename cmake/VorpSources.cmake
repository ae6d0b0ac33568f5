# Every subsystem folder under src/ contributes its top-level sources to vorp_core (logic, no widgets)
# and the sources under its ui/ folder to vorp_ui (windows). New files are picked up by re-running
# CMake; nobody has to edit a list to add a class.
set(VORP_FOLDERS shell store calendar subjects administration scoring profiles reports maintenance)

function(vorp_collect out_core out_ui)
  set(core "")
  set(ui "")
  foreach(folder ${VORP_FOLDERS})
    file(GLOB c CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    file(GLOB u CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/ui/*.cpp ${PROJECT_SOURCE_DIR}/src/${folder}/ui/*.h)
    list(APPEND core ${c})
    list(APPEND ui ${u})
  endforeach()
  set(${out_core} ${core} PARENT_SCOPE)
  set(${out_ui} ${ui} PARENT_SCOPE)
endfunction()

# One QtTest executable per folder of tests/: every .cpp in it plus the shared support library.
function(vorp_add_test folder)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/tests/${folder}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${folder} ${srcs})
  target_link_libraries(test_${folder} PRIVATE vorp_test_support)
  add_test(NAME test_${folder} COMMAND test_${folder})
  set_tests_properties(test_${folder} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VORP_TESTDATA=${PROJECT_SOURCE_DIR}/../shared/testdata;ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 900)
endfunction()
