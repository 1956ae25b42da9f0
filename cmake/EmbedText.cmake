# Writes the file IN as a C++ function SYMBOL() returning its text.
file(READ ${IN} content)
set(delim "KSTXT")
file(WRITE ${OUT}.tmp "// Generated from ${IN}; do not edit.\n#include <string_view>\nstd::string_view ${SYMBOL}() {\n  static constexpr std::string_view text = R\"${delim}(")
file(APPEND ${OUT}.tmp "${content}")
file(APPEND ${OUT}.tmp ")${delim}\";\n  return text;\n}\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
