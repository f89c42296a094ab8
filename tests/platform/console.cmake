# The console: line editing as data, then the console itself in child
# processes, on a pseudo-terminal and on pipes (Linux only: forked children
# and ptys).
mapedit_add_test(platform_line_editor_test
  SOURCES line_editor_test.cpp
  LIBS mapedit_console)
mapedit_add_test(platform_console_linux_test
  SOURCES
    console_child.cpp
    console_terminal_test.cpp
    console_pipe_test.cpp
  LIBS mapedit_console util)
