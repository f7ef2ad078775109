# vantory_add_test(NAME name SOURCES ... LIBS ...)
# One executable per behaviour group; each GoogleTest case becomes its own CTest test,
# and a case that calls GTEST_SKIP is reported by CTest as skipped, not passed.
function(vantory_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE test_support ${T_LIBS})
    gtest_discover_tests(${T_NAME}
        DISCOVERY_TIMEOUT 60
        NO_PRETTY_VALUES
        PROPERTIES
            SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
            TIMEOUT 300)
endfunction()
