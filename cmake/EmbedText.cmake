file(READ "${IN}" content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
file(WRITE "${OUT}" "// generated from ${IN}\nnamespace { const unsigned char kData[] = {${bytes} 0x00}; }\nconst char* ${SYMBOL}() { return reinterpret_cast<const char*>(kData); }\n")
