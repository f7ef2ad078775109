# Most of a clean build is the compiler reading the same Qt, standard and GoogleTest headers again
# for every source file. Two remedies, both without effect on what is built:
#   - ccache, when installed, keeps compiled objects across build folders and `make clean`;
#   - each target reuses one precompiled header of its kind, chosen from what the target links
#     (off unless asked for, see VANTORY_PRECOMPILE_HEADERS below).

# Include before the first target is defined: the launcher is copied into each target as it is made.
find_program(VANTORY_CCACHE ccache)
if(VANTORY_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    # pch_defines and time_macros are what ccache needs to cache sources compiled with a precompiled
    # header; the file-time checks would otherwise miss the cache after every fresh checkout.
    # Paths relative to the checkout (in the compile commands and in the debug information) let a
    # second checkout or build folder on the machine, such as CI's, reuse what the first compiled.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        ${VANTORY_CCACHE})
    add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.)
endif()

# Off by default: on the project's build machines (virtual machines, where a page fault is dear)
# a clean build with them took longer than without. GCC's precompiled headers here weigh 160 to
# 250 MB, and mapping them into every compile cost more system time than the parsing they saved
# (same machine, same load, -j 4: 49 min without, 52 min with; user time 37 -> 30 min, system
# time 5 -> 19 min). On a machine with cheap page faults, -DVANTORY_PRECOMPILE_HEADERS=ON may pay.
option(VANTORY_PRECOMPILE_HEADERS "Share precompiled Qt, standard and GoogleTest headers" OFF)

# Each kind's headers include those of the kinds before it.
set(VANTORY_PCH_Core
    <algorithm> <exception> <functional> <map> <memory> <optional> <stdexcept> <tuple> <utility> <vector>
    <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList>
    <QObject> <QPointer> <QRegularExpression> <QString> <QStringList> <QTimer> <QVariant>)
set(VANTORY_PCH_Sql ${VANTORY_PCH_Core}
    <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>)
set(VANTORY_PCH_Widgets ${VANTORY_PCH_Sql}
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit>
    <QPushButton> <QTableView> <QTreeWidget> <QVBoxLayout> <QWidget>)
set(VANTORY_PCH_Tests ${VANTORY_PCH_Widgets}
    <gtest/gtest.h> <gmock/gmock.h>)

# What a kind's owner links: the same Qt modules, and so the same compile definitions, as the
# targets that reuse its header (a header built with other definitions would be refused).
set(VANTORY_PCH_LINKS_Core Qt6::Core)
set(VANTORY_PCH_LINKS_Sql Qt6::Core Qt6::Sql)
set(VANTORY_PCH_LINKS_Widgets Qt6::Core Qt6::Sql Qt6::Widgets)
set(VANTORY_PCH_LINKS_Tests Qt6::Core Qt6::Sql Qt6::Widgets GTest::gtest GTest::gmock)

# The owner of a kind's precompiled header: an object library of one empty source, built only when
# some target reuses it.
function(_vantory_pch_owner kind out)
    set(owner vantory_pch_${kind})
    if(NOT TARGET ${owner})
        set(source ${CMAKE_BINARY_DIR}/vantory_pch/${kind}.cpp)
        if(NOT EXISTS ${source})
            file(WRITE ${source} "// The owner of the ${kind} precompiled header.\n")
        endif()
        add_library(${owner} OBJECT EXCLUDE_FROM_ALL ${source})
        set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
        target_link_libraries(${owner} PRIVATE ${VANTORY_PCH_LINKS_${kind}})
        target_precompile_headers(${owner} PRIVATE ${VANTORY_PCH_${kind}})
    endif()
    set(${out} ${owner} PARENT_SCOPE)
endfunction()

# Every library a target links, directly or through other targets.
function(_vantory_link_closure target out)
    set(seen ${${out}})
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        if(NOT link OR link MATCHES "^\\$<" OR link IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${link})
        if(TARGET ${link})
            _vantory_link_closure(${link} seen)
        endif()
    endforeach()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The kind of a target's precompiled header, empty for one that takes none.
function(_vantory_pch_kind target out)
    set(kind "")
    set(links "")
    _vantory_link_closure(${target} links)
    foreach(candidate IN ITEMS Core Sql Widgets)
        if("Qt6::${candidate}" IN_LIST links)
            set(kind ${candidate})
        endif()
    endforeach()
    if(kind STREQUAL "Widgets" AND "GTest::gtest" IN_LIST links AND "GTest::gmock" IN_LIST links)
        set(kind Tests)
    endif()
    set(${out} ${kind} PARENT_SCOPE)
endfunction()

# Gives every C++ library and program under `dir` the precompiled header of its kind. Called once,
# after all targets exist, so that new folders need nothing of their own.
function(vantory_precompile_headers dir)
    if(NOT VANTORY_PRECOMPILE_HEADERS)
        return()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
           OR target MATCHES "^vantory_pch_" OR own OR reused)
            continue()
        endif()
        _vantory_pch_kind(${target} kind)
        if(kind)
            _vantory_pch_owner(${kind} owner)
            set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${owner})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        vantory_precompile_headers(${subdir})
    endforeach()
endfunction()
