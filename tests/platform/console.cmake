# The console: line editing as data, then the console itself in child
# processes, on a pseudo-terminal and on pipes.
mapedit_add_test(platform_console_test
  SOURCES
    line_editor_test.cpp
    console_child.cpp
    console_terminal_test.cpp
    console_pipe_test.cpp
  LIBS mapedit_console util)
