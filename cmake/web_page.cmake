# Writes the page (web/index.html) beside the program with the sizes of its downloads as built, for
# the page's one progress bar. Run after each link of the page's program:
#   cmake -DPAGE=in.html -DOUT=out.html -DWASM=whiskers.wasm -DDATA=whiskers.data -P web_page.cmake
file(SIZE ${WASM} wasm_bytes)
file(SIZE ${DATA} data_bytes)
file(READ ${PAGE} page)
string(REPLACE "@WH_WASM_BYTES@" "${wasm_bytes}" page "${page}")
string(REPLACE "@WH_DATA_BYTES@" "${data_bytes}" page "${page}")
file(WRITE ${OUT}.tmp "${page}")
file(RENAME ${OUT}.tmp ${OUT})
