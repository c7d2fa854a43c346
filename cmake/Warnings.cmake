# Warning flags shared by every target of the project.
add_library(varnak_warnings INTERFACE)
target_compile_options(varnak_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(VARNAK_WERROR)
  target_compile_options(varnak_warnings INTERFACE -Werror)
endif()
