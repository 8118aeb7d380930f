# Product settings of the one brand, fixed at build time. They reach the code
# through the generated header ProductSettings.h.
set(VEXO_MAKER_WORD "Vexo" CACHE STRING "Maker word in the title")
set(VEXO_PRODUCT_NAME "GIF to Video" CACHE STRING "Product name in the title")
set(VEXO_MAKER_FOLDER "Vexo" CACHE STRING "Maker folder under the data folder")
set(VEXO_PRODUCT_FOLDER "GifToVideo" CACHE STRING "Product folder under the maker folder")
set(VEXO_SKIN_FOLDER "Default" CACHE STRING "Skin folder name")
set(VEXO_STUDIO_NAME "Vexo Studio" CACHE STRING "Copyright holder shown in the About box")
set(VEXO_SUPPORT_LINK "https://www.example.com/vexo/support.html?src=app" CACHE STRING "")
set(VEXO_SUPPORT_LINK_ALT "https://vexo.example.org/support.html?src=app" CACHE STRING "")
set(VEXO_TUTORIAL_LINK "https://www.example.com/vexo/tutorial.html?src=app" CACHE STRING "")
set(VEXO_TUTORIAL_LINK_ALT "https://vexo.example.org/tutorial.html?src=app" CACHE STRING "")
# Install tracking endpoints; empty sends nothing.
set(VEXO_TRACK_URL "" CACHE STRING "Install-tracking address")
set(VEXO_PARTNER_URL "" CACHE STRING "Partner-status address")

configure_file(${CMAKE_SOURCE_DIR}/cmake/ProductSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/ProductSettings.h @ONLY)
