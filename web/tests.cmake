# The page's keys and the pictures it makes, tested natively: they are plain C++.
add_executable(page_keys_test ${CMAKE_CURRENT_LIST_DIR}/page_keys_test.cpp)
target_link_libraries(page_keys_test PRIVATE pexlo_keys GTest::gtest_main)
gtest_discover_tests(page_keys_test)
add_executable(page_picture_test ${CMAKE_CURRENT_LIST_DIR}/page_picture_test.cpp ${CMAKE_CURRENT_LIST_DIR}/page_picture.cpp
  ${CMAKE_SOURCE_DIR}/decoder/bmp_headers.cpp ${CMAKE_SOURCE_DIR}/decoder/tone.cpp)
target_include_directories(page_picture_test PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(page_picture_test PRIVATE GTest::gtest_main)
gtest_discover_tests(page_picture_test)

# The wait line's rules, in Node.
find_program(PEXLO_NODE node)
if(PEXLO_NODE)
  add_test(NAME web.waits COMMAND ${PEXLO_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/waits_test.mjs)
endif()

# The page in Debian's headless chromium, compared with the Linux program;
# only where Emscripten, Node and chromium are installed.
find_program(PEXLO_EMCMAKE emcmake)
find_program(PEXLO_CHROMIUM chromium)
if(PEXLO_EMCMAKE AND PEXLO_NODE AND PEXLO_CHROMIUM)
  add_test(NAME web.page
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/browser_test.sh ${CMAKE_BINARY_DIR}/web $<TARGET_FILE:pexlo>
                   ${PEXLO_CHROMIUM} ${CMAKE_SOURCE_DIR})
  set_tests_properties(web.page PROPERTIES TIMEOUT 300)
else()
  message(STATUS "The page's browser test is left out: emcmake, node or chromium is missing")
endif()
