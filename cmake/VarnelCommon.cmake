# One place for the compile policy of every Varnel target.
add_library(varnel_common_cfg INTERFACE)
target_compile_features(varnel_common_cfg INTERFACE cxx_std_20)
target_compile_options(varnel_common_cfg INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_compile_definitions(varnel_common_cfg INTERFACE
    QT_NO_FOREACH QT_NO_URL_CAST_FROM_STRING
    $<$<NOT:$<CONFIG:Release>>:_GLIBCXX_ASSERTIONS>)
if(VARNEL_SANITIZE)
    target_compile_options(varnel_common_cfg INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(varnel_common_cfg INTERFACE -fsanitize=address,undefined)
endif()
