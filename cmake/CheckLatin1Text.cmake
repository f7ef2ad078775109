# cmake -DROOT=<source folder> -P CheckLatin1Text.cmake
#
# QLatin1String, QLatin1StringView and QLatin1Char read each byte as one Latin-1 character, so the
# UTF-8 bytes of Chinese text in them come out as mojibake ("开启" shows as "å¼€å¯"). Such text
# belongs in QStringLiteral or u"". Lists every literal with bytes outside ASCII that one of them
# (or the _L1 suffix) wraps, and fails when there is one.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
    message(FATAL_ERROR "usage: cmake -DROOT=<source folder> -P CheckLatin1Text.cmake")
endif()

set(folders common backoffice pos tools db tests bench)
set(patterns *.cpp *.cc *.cxx *.h *.hpp *.hxx *.inl)

# A byte outside printable ASCII, tab and line ends; literals hold no line ends, so they end the match.
set(foreign "[^\t\r\n -~]")
set(quoted "\"[^\"\r\n]*${foreign}[^\"\r\n]*\"")
set(char "'[^'\r\n]*${foreign}[^'\r\n]*'")
set(wrapped "QLatin1(String|StringView|Char)[ \t\r\n]*[({][ \t\r\n]*(${quoted}|${char})")
set(suffixed "(${quoted}|${char})_L1")

set(count 0)
foreach(folder IN LISTS folders)
    set(globs "")
    foreach(pattern IN LISTS patterns)
        list(APPEND globs "${ROOT}/${folder}/${pattern}")
    endforeach()
    file(GLOB_RECURSE files LIST_DIRECTORIES false ${globs})
    list(SORT files)
    foreach(file IN LISTS files)
        file(RELATIVE_PATH name "${ROOT}" "${file}")
        if(name MATCHES "(^|/)build[^/]*/")
            continue()
        endif()
        file(READ "${file}" text)
        # Cut the text after each finding so the next search starts behind it; count the line ends
        # passed to name the line.
        set(line 1)
        while(text MATCHES "${wrapped}|${suffixed}")
            set(found "${CMAKE_MATCH_0}")
            string(FIND "${text}" "${found}" at)
            string(SUBSTRING "${text}" 0 ${at} before)
            string(REGEX REPLACE "[^\n]" "" ends "${before}")
            string(LENGTH "${ends}" lines)
            math(EXPR line "${line} + ${lines}")
            string(REGEX REPLACE "[ \t\r\n]+" " " shown "${found}")
            message("${name}:${line}: ${shown}")
            math(EXPR count "${count} + 1")
            string(LENGTH "${found}" length)
            math(EXPR after "${at} + ${length}")
            string(SUBSTRING "${text}" ${after} -1 text)
            string(REGEX REPLACE "[^\n]" "" ends "${found}")
            string(LENGTH "${ends}" lines)
            math(EXPR line "${line} + ${lines}")
        endwhile()
    endforeach()
endforeach()

if(count GREATER 0)
    message(FATAL_ERROR "${count} Latin-1 string(s) above hold text that is not ASCII: "
                        "write it with QStringLiteral or u\"\".")
endif()
