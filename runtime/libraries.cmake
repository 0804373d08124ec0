# The libraries the runtime's services are built on, beyond those every layer uses, each for the
# part whose files use it.

# web: HTTP(S) and file:// requests on curl's multi interface; Base64 from OpenSSL's codec.
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
target_link_libraries(arhunt_runtime_web PRIVATE CURL::libcurl OpenSSL::Crypto)

# Model templates (tinygltf) and bundle archives (libzip); sound files (libsndfile).
target_link_libraries(arhunt_runtime_assets
  PUBLIC TinyGLTF::TinyGLTF
  PRIVATE PkgConfig::LIBZIP)
target_link_libraries(arhunt_runtime_audio PRIVATE PkgConfig::SNDFILE)

# AR: the vision backend's features, matching, alignment and pose, and video capture; textures
# decoded by its codecs (libpng, libjpeg-turbo) (OpenCV). Private: only the runtime's .cpp files
# include OpenCV, so code above the runtime never compiles its headers.
target_link_libraries(arhunt_runtime_ar PRIVATE opencv_core opencv_imgproc opencv_features2d opencv_calib3d
  opencv_video opencv_videoio)
target_link_libraries(arhunt_runtime_assets PRIVATE opencv_core opencv_imgproc opencv_imgcodecs)

# Sound output: OpenAL Soft, used only inside runtime/audio's sources.
find_package(OpenAL REQUIRED)
target_link_libraries(arhunt_runtime_audio PRIVATE ${OPENAL_LIBRARY})

# host: JNI. The VM library is linked by its full path, so the build RPATH finds it.
target_include_directories(arhunt_runtime_host PRIVATE ${JNI_INCLUDE_DIRS})
target_link_libraries(arhunt_runtime_host PUBLIC ${JAVA_JVM_LIBRARY})

# Drawing: OpenGL ES 3 through EGL (a surfaceless display when headless), glyphs by FreeType,
# screen captures encoded by stb_image_write (in the prebuilt libstb).
target_link_libraries(arhunt_runtime_draw PRIVATE PkgConfig::GLES PkgConfig::EGL Freetype::Freetype PkgConfig::STB)
