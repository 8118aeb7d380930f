# Product settings of the one brand, fixed at build time. They reach the code
# through the generated header ProductSettings.h.
set(VEXO_MAKER_WORD "Vexo" CACHE STRING "Maker word in the title")
set(VEXO_PRODUCT_NAME "GIF to Video" CACHE STRING "Product name in the title")
set(VEXO_MAKER_FOLDER "Vexo" CACHE STRING "Maker folder under the data folder")
set(VEXO_PRODUCT_FOLDER "GifToVideo" CACHE STRING "Product folder under the maker folder")
set(VEXO_SKIN_FOLDER "Default" CACHE STRING "Skin folder name")
set(VEXO_STUDIO_NAME "Vexo Studio" CACHE STRING "Copyright holder shown in the About box")
# Web addresses of the support and tutorial pages, and the alternative set a
# partner status picks; empty: the troubleshooting page and the first page of
# the manual that comes with the program.
set(VEXO_SUPPORT_URL "" CACHE STRING "Support page address; empty: the manual's troubleshooting page")
set(VEXO_SUPPORT_URL_ALT "" CACHE STRING "Alternative support page address")
set(VEXO_TUTORIAL_URL "" CACHE STRING "Tutorial page address; empty: the manual's first page")
set(VEXO_TUTORIAL_URL_ALT "" CACHE STRING "Alternative tutorial page address")
# The software centres' name for the program (AppStream component id, reverse
# domain form), and the web address of the screenshot they show; AppStream
# takes only web addresses there, so without one the metainfo has none.
set(VEXO_APP_ID "com.vexostudio.GifToVideo" CACHE STRING "AppStream component id")
# The desktop entry's name without ".desktop": the running program gives it as
# its application id, so that docks and window lists match its windows to the
# installed entry.
set(VEXO_DESKTOP_ID "vexo" CACHE STRING "Desktop entry name, without .desktop")
set(VEXO_SCREENSHOT_URL "" CACHE STRING "Web address of the main window's screenshot for software centres")
# Install tracking endpoints; empty sends nothing.
set(VEXO_TRACK_URL "" CACHE STRING "Install-tracking address")
set(VEXO_PARTNER_URL "" CACHE STRING "Partner-status address")

configure_file(${CMAKE_SOURCE_DIR}/cmake/ProductSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/ProductSettings.h @ONLY)
