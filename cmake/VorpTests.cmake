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
