# cmake -DCHECKER=<CheckLatin1Text.cmake> -DWORK=<scratch folder> -P CheckLatin1TextTest.cmake
#
# Runs the Latin-1 text check on a small tree it writes itself: the check must name exactly the
# wrapped Chinese literals, line by line, and pass the same tree once they are gone.

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")

# Each case: a line of source (without semicolons, which would split the list), and what the check
# must name in it, or nothing.
set(cases
    "QString a = QLatin1String(\"开启\")|QLatin1String(\"开启\""
    "QChar b = QLatin1Char('开')|QLatin1Char('开'"
    "auto c = QLatin1StringView{\"状态：开启\"}|QLatin1StringView{\"状态：开启\""
    "auto d = \"开启\"_L1|\"开启\"_L1"
    "QString e = QStringLiteral(\"开启\")|"
    "QString f = QLatin1String(\"open\") + u\"开启\"|"
    "// QLatin1String(\"...\") is wrong for 开启|"
    "auto g = QLatin1String(name) + QStringLiteral(\"开启\")|"
)

set(source "")
set(expected "")
set(line 0)
foreach(case IN LISTS cases)
    string(REGEX MATCH "^([^|]*)\\|(.*)$" parts "${case}")
    set(code "${CMAKE_MATCH_1}")
    set(named "${CMAKE_MATCH_2}")
    math(EXPR line "${line} + 1")
    string(APPEND source "${code}\n")
    if(named)
        string(APPEND expected "backoffice/core/Fixture.cpp:${line}: ${named}\n")
    endif()
endforeach()
# A literal on the line after its QLatin1String( is found too, named at the line where the call starts.
math(EXPR line "${line} + 1")
string(APPEND source "QString h = QLatin1String(\n    \"开启\");\n")
string(APPEND expected "backoffice/core/Fixture.cpp:${line}: QLatin1String( \"开启\"\n")
# Build folders are not sources.
file(WRITE "${WORK}/tests/build-x/Generated.cpp" "QString a = QLatin1String(\"开启\");\n")

function(run_check out_result out_output)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${WORK} -P "${CHECKER}"
                    RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output)
    set(${out_result} ${result} PARENT_SCOPE)
    set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

file(WRITE "${WORK}/backoffice/core/Fixture.cpp" "${source}")
run_check(result output)
# What the check says of each use is the listing up to its closing summary.
string(FIND "${output}" "CMake Error" summary)
if(summary GREATER_EQUAL 0)
    string(SUBSTRING "${output}" 0 ${summary} listing)
else()
    set(listing "${output}")
endif()
if(result EQUAL 0 OR NOT listing STREQUAL expected)
    message(FATAL_ERROR "the check must fail and name exactly\n${expected}\nit exited ${result} saying\n${output}")
endif()

string(REPLACE "QLatin1String(\"开启\")" "QStringLiteral(\"开启\")" source "${source}")
string(REPLACE "QLatin1Char('开')" "QChar(u'开')" source "${source}")
string(REPLACE "QLatin1StringView{\"状态：开启\"}" "QStringView{u\"状态：开启\"}" source "${source}")
string(REPLACE "\"开启\"_L1" "u\"开启\"_s" source "${source}")
string(REPLACE "QLatin1String(\n    \"开启\")" "QStringLiteral(\n    \"开启\")" source "${source}")
file(WRITE "${WORK}/backoffice/core/Fixture.cpp" "${source}")
run_check(result output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the mended tree must pass; the check said\n${output}")
endif()
