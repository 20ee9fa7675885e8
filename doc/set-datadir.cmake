# Run by `cmake --install` after the manual pages are installed: sets the line
# ".ds datadir ..." of each installed page to the folder of the installed
# demonstration table, under the prefix installed to. Given by the install rules:
# ORMEDA_MAN_PAGES, ORMEDA_MANDIR and ORMEDA_DATADIR (relative to the prefix
# unless absolute).
foreach(dir ORMEDA_MANDIR ORMEDA_DATADIR)
    if(NOT IS_ABSOLUTE "${${dir}}")
        set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
    endif()
endforeach()
foreach(page IN LISTS ORMEDA_MAN_PAGES)
    set(file "$ENV{DESTDIR}${ORMEDA_MANDIR}/man1/${page}")
    file(READ "${file}" text)
    string(REGEX REPLACE "\n\\.ds datadir [^\n]*" "\n.ds datadir ${ORMEDA_DATADIR}/ormeda" text
        "${text}")
    file(WRITE "${file}" "${text}")
endforeach()
