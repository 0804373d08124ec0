# Libraries of the runtime's services: textures (stb_image), model templates (tinygltf),
# bundle archives (libzip) and sound files (libsndfile).
target_link_libraries(arhunt_runtime
  PUBLIC TinyGLTF::TinyGLTF
  PRIVATE PkgConfig::STB PkgConfig::LIBZIP PkgConfig::SNDFILE)
