# The version check of Debian's nlohmann-json3-dev, whose headers the browser build uses.
include("/usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake")
