# Checks of the source text itself, run with the other tests.

add_test(NAME SourceCheck.Latin1StringsHoldOnlyAscii
         COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLatin1Text.cmake)
add_test(NAME SourceCheck.Latin1CheckNamesEachNonAsciiLiteral
         COMMAND ${CMAKE_COMMAND} -DCHECKER=${CMAKE_SOURCE_DIR}/cmake/CheckLatin1Text.cmake
                 -DWORK=${CMAKE_CURRENT_BINARY_DIR}/latin1-check-fixture
                 -P ${CMAKE_SOURCE_DIR}/cmake/CheckLatin1TextTest.cmake)
