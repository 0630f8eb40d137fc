# nlohmann-json for the browser build. The library is header-only; Debian's
# copy (nlohmann-json3-dev) is used through a folder that holds nothing but its
# headers, since adding the host's /usr/include would put the host's C library
# in front of emscripten's.
set(dw_nlohmann_headers "/usr/include/nlohmann")
if(NOT EXISTS "${dw_nlohmann_headers}/json.hpp")
  message(FATAL_ERROR "nlohmann-json's headers are missing: install nlohmann-json3-dev")
endif()
set(dw_nlohmann_include "${CMAKE_BINARY_DIR}/nlohmann_include")
file(MAKE_DIRECTORY "${dw_nlohmann_include}")
file(CREATE_LINK "${dw_nlohmann_headers}" "${dw_nlohmann_include}/nlohmann" SYMBOLIC)
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                        INTERFACE_INCLUDE_DIRECTORIES "${dw_nlohmann_include}")
endif()
