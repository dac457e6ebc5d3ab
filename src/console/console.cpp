// First cut: the interface links; the full layer follows.
#include "console/console.h"

ConsoleState console;
volatile std::sig_atomic_t abort_requested = 0;
ColourSlot colour_slots[COLOUR_SLOTS] = {{0, 7, 0}, {1, 7, 0}, {0, 0, 7}, {0, 0, 5}, {0, 0, 0}};
const ColourSlot DEFAULT_COLOUR_SLOTS[COLOUR_SLOTS] = {{0, 7, 0}, {1, 7, 0}, {0, 0, 7}, {0, 0, 5}, {0, 0, 0}};
static std::string g_capture;
KeyCode alt_key(char) { return 0; }
char alt_letter(KeyCode) { return 0; }
void console_init(int) {}
int detect_video() { return 'D'; }
void apply_colours(bool) {}
uint8_t attribute_byte(int) { return 7; }
void select_attribute(int) {}
void set_console_mode(int) {}
void save_break_state(int) {}
void restore_console() {}
void colour_selection() {}
bool console_check_resize() { return false; }
void clear_screen() {}
void clear_to_eol() {}
void clear_rows(int, int) {}
void ensure_room(int) {}
void goto_xy(int, int, int) {}
void cursor_right(int) {}
void sync_cursor() {}
void new_line(int) {}
void carriage_return() {}
int cursor_row() { return 0; }
int cursor_column() { return 0; }
void put_char(char, int) {}
void put_blanks(int, int) {}
void blank_ahead(int) {}
void put_text(std::string_view, int) {}
void put_line(std::string_view, int) {}
void put_at_right(int, std::string_view) {}
void put_field(int, const char*, int) {}
void put_field(int, const std::string&, int) {}
void put_emphasis_field(int, const char*) {}
void put_emphasis(std::string_view) {}
void paint_cells(int, int) {}
void put_prompt(std::string_view) {}
void put_prompt_char(char) {}
void put_strings(bool, std::initializer_list<std::string_view>) {}
int put_number(int, int, int) { return 0; }
int put_long(long, int, int) { return 0; }
void next_message_line() {}
void beep() {}
int display_length(std::string_view) { return 0; }
int show_message(std::string_view, int) { return 0; }
int return_to_menu_prompt() { return 0; }
void what_prompt(int) {}
KeyCode get_key() { return 27; }
int read_raw_key() { return 27; }
void push_key(int) {}
bool key_waiting() { return false; }
void poll_keyboard() {}
int read_answer_char(int) { return 27; }
int ask_yes_no(int) { return 0; }
void arm_error_trap() {}
void disarm_error_trap() {}
void install_break_handler() {}
void set_print_sink(PrintSink) {}
void set_end_of_input_handler(EndOfInputHandler) {}
void console_test_reset(int, int, int) {}
void console_script_keys(const std::string&) {}
std::size_t console_script_remaining() { return 0; }
const std::string& console_captured_output() { return g_capture; }
void console_clear_capture() {}
std::string console_captured_text() { return {}; }
std::string console_screen_row(int) { return {}; }
uint8_t console_screen_attr(int, int) { return 0; }
