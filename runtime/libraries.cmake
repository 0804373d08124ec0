# Libraries of the runtime's services: textures (stb_image), model templates (tinygltf),
# bundle archives (libzip) and sound files (libsndfile).
find_package(TinyGLTF REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
target_link_libraries(arhunt_runtime
  PUBLIC TinyGLTF::TinyGLTF
  PRIVATE PkgConfig::STB PkgConfig::LIBZIP PkgConfig::SNDFILE)
