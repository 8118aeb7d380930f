# cmake --install: the program, the engine and the resource tree go into one
# folder, as they sit in the build tree, with a command in bin/ pointing at the
# program; then the installation is registered (the identifier "insguid" that
# the program's installation check reads).
set(VEXO_INSTALL_DIR "lib/vexo" CACHE STRING "Folder of the program and its resources, below the prefix")
set(VEXO_REGISTER_DIR "" CACHE STRING
    "System config folder that receives the installation identifier; empty: the first of XDG_CONFIG_DIRS, else /etc/xdg")

if(TARGET Vexo)
  install(TARGETS Vexo Clipconv VexoDownload
          RUNTIME DESTINATION ${VEXO_INSTALL_DIR}
          LIBRARY DESTINATION ${VEXO_INSTALL_DIR})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${VEXO_INSTALL_DIR}
          PATTERN "make-sample.sh" EXCLUDE)
  install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/register-install.sh DESTINATION ${VEXO_INSTALL_DIR})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/manual ${CMAKE_SOURCE_DIR}/docs/screenshots
          DESTINATION ${VEXO_INSTALL_DIR}/doc)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK \"../${VEXO_INSTALL_DIR}/Vexo\" \"\${bin}/vexo\" SYMBOLIC)
    if(DEFINED ENV{DESTDIR} AND NOT \"\$ENV{DESTDIR}\" STREQUAL \"\")
      message(STATUS \"Staged install: run ${VEXO_INSTALL_DIR}/register-install.sh on the target machine\")
    else()
      execute_process(COMMAND \"${CMAKE_SOURCE_DIR}/scripts/register-install.sh\" ${VEXO_REGISTER_DIR}
                      RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(WARNING \"The installation could not be registered; run scripts/register-install.sh with the rights to write the system config folder\")
      endif()
    endif()")

  # The desktop entry and the program icon. The entry names the command in the
  # prefix the install goes to, which is known only when it runs
  # (cmake --install --prefix), so its last step fills the prefix in then.
  set(VEXO_DESKTOP_PREFIX "@CMAKE_INSTALL_PREFIX@")
  configure_file(${CMAKE_SOURCE_DIR}/cmake/vexo.desktop.in ${CMAKE_BINARY_DIR}/generated/vexo.desktop.in @ONLY)
  install(CODE "
    configure_file(\"${CMAKE_BINARY_DIR}/generated/vexo.desktop.in\"
                   \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/${VEXO_DESKTOP_ID}.desktop\" @ONLY)
    message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/${VEXO_DESKTOP_ID}.desktop\")")
  # The software centres' description, and the manual page of the command.
  set(VEXO_METAINFO_SCREENSHOTS "")
  if(VEXO_SCREENSHOT_URL)
    string(CONCAT VEXO_METAINFO_SCREENSHOTS
           "  <screenshots>\n    <screenshot type=\"default\">\n"
           "      <caption>The task list, the focused file's picture and its settings</caption>\n"
           "      <image>${VEXO_SCREENSHOT_URL}</image>\n    </screenshot>\n  </screenshots>\n")
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/cmake/vexo.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/generated/${VEXO_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/generated/${VEXO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/man/vexo.1 DESTINATION share/man/man1)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/app/ui/frame/design/vexo-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME vexo.png)
  endforeach()
endif()
