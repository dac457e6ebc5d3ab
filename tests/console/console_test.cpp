/*
 * Drives the console layer in-process: writing, messages, answers, keys, polling, colours,
 * printing, the break signal and the mouse. The console, its colour slots and the abort flag are
 * global, so each test calls console_test_reset before its first console call, and table-driven
 * tests call it again or clear the counters per case. Input is queued first as scripted keys or
 * mouse events, then the routine under test consumes it; asking for more than was queued throws
 * ConsoleScriptEnd. Results are read back as screen cells in the METHOD_VGA tests and as captured
 * output in the stream ones.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "catalogue/catalogue.h"
#include "console/console.h"

namespace {

// Drops the padding blanks at the end, so tests compare just the visible text and an empty row
// compares equal to "". Leading blanks stay, which lets a test check the column a text starts in.
std::string row_text(int row)
{
    std::string r = console_screen_row(row);
    while (!r.empty() && r.back() == ' ')
        r.pop_back();
    return r;
}

}  // namespace

TEST(ConsoleWriting, PutNumberPadsOnTheSideTheWidthSays)
{
    // A negative width pads on the right, a positive one on the left, and a width that is too
    // small never cuts digits: 12345 in width 3 is written whole. The returned length counts the
    // number without its padding, so -5 in width -6 writes six cells but answers 2. The last case
    // wraps: 40000 - 65536 = -25536.
    struct Case {
        int value, width;
        const char* out;
        int length;
    } cases[] = {
        {-5, -6, "-5    ", 2},
        {42, 5, "   42", 2},
        {12345, 3, "12345", 5},
        {0, 0, "0", 1},
        {40000, 0, "-25536", 6},  // a 16-bit value
    };
    for (const Case& c : cases) {
        console_test_reset();
        EXPECT_EQ(put_number(c.value, c.width), c.length) << c.value;
        EXPECT_EQ(console_captured_output(), c.out) << c.value << " " << c.width;
    }
}

TEST(ConsoleWriting, PutFieldCutsPadsAndWritesNothingForWidthZero)
{
    console_test_reset();
    put_field(0, "abc");
    put_field(-3, "abc");
    // Zero and negative widths both write nothing; unlike put_number, put_field gives a negative
    // width no right-padding meaning.
    EXPECT_EQ(console_captured_output(), "");
    // A null text counts as an empty one, so the field is still filled with its four blanks.
    put_field(4, nullptr);
    EXPECT_EQ(console_captured_output(), "    ");
    console_clear_capture();
    put_field(3, "a\fbcdef");  // markers are plain characters here
    EXPECT_EQ(console_captured_output(), "a\u2640b");  // shown as CP437's picture of 0x0C
    // Clearing the capture does not move the cursor: 4 blanks plus the 3 cells of the cut field
    // make column 7. The form feed counts as one cell here.
    EXPECT_EQ(cursor_column(), 7);
}

// Names, labels and comments come from disks anyone may hand us; in the
// stream method their control bytes must show as symbols, never reach the
// terminal as control sequences.
TEST(ConsoleWriting, ControlBytesOfTextNeverReachTheTerminalRaw)
{
    console_test_reset();
    // The text has 8 characters, control bytes included, and is padded to 12. The second text adds
    // 6 more cells, which gives the column 12 + 6 checked at the end.
    put_field(12, "A\x1b]0;X\x07\x7f");
    put_text("B\x1b[31m");
    const std::string out = console_captured_output();
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_EQ(out.find('\x07'), std::string::npos) << out;
    EXPECT_EQ(out.find('\x7f'), std::string::npos) << out;
    const std::string field = "A\u2190]0;X\u2022\u2302";
    // Only the start is compared, because the padding of the field follows it.
    EXPECT_EQ(out.substr(0, field.size()), field);
    EXPECT_NE(out.find("B\u2190[31m"), std::string::npos) << out;
    EXPECT_EQ(cursor_column(), 12 + 6);
}

TEST(ConsoleWriting, MarkersSwitchAttributesAndVerticalTabSkipsColumnZero)
{
    console_test_reset(METHOD_VGA);
    // The first \v does nothing because the cursor is already in column 0; the second one, after
    // C, starts a new row. \f turns the highlight on, \t turns it off, and \x01 breaks the line.
    // The literal is split before E because E is a hex digit and would otherwise become part of
    // the \x01 escape.
    put_text("\vA\fB\tC\vD\x01" "E");
    EXPECT_EQ(row_text(0), "ABC");
    EXPECT_EQ(row_text(1), "D");
    EXPECT_EQ(row_text(2), "E");
    EXPECT_EQ(console_screen_attr(0, 0), console.normal_attr);
    EXPECT_EQ(console_screen_attr(1, 0), console.highlight_attr);
    EXPECT_EQ(console_screen_attr(2, 0), console.normal_attr);
    // Markers take no cells, so only A, B and C are counted.
    EXPECT_EQ(display_length("\fA\tB\v\x01" "C"), 3);

    console_test_reset(METHOD_VGA);
    // With an indent set, the row begun by \x01 starts in column 4 instead of column 0.
    console.wrap_indent = 4;
    put_text("x\x01y");
    EXPECT_EQ(row_text(1), "    y");
}

TEST(ConsoleWriting, ExactlyTheLastRowDoesNotScrollOneMoreScrollsBelowTheMenu)
{
    console_test_reset(METHOD_VGA);
    goto_xy(0, 0);
    put_text("MENU");
    console.scroll_top = 3;
    console.menu_drawn = true;
    goto_xy(0, 3);
    put_text("first below");
    goto_xy(70, 24);
    // Filling the last cell must not scroll by itself, or a text ending exactly at the corner
    // would push a row off the screen too early. The scroll waits for the next character.
    put_text("0123456789");  // exactly the 10 cells left
    EXPECT_EQ(row_text(24), std::string(70, ' ') + "0123456789");
    EXPECT_EQ(row_text(3), "first below");
    EXPECT_TRUE(console.menu_drawn);

    // Row 3 is the top of the scrolling region, so its text is the one lost, while row 24 moves to
    // 23 and the new character starts the emptied last row.
    put_char('!');  // one more cell: rows below scroll_top move up
    EXPECT_EQ(row_text(0), "MENU");
    EXPECT_EQ(row_text(3), "");
    EXPECT_EQ(row_text(23), std::string(70, ' ') + "0123456789");
    EXPECT_EQ(row_text(24), "!");
    EXPECT_TRUE(console.menu_drawn);  // the menu did not move
    EXPECT_EQ(cursor_row(), 24);
    EXPECT_EQ(cursor_column(), 1);

    // With no menu region the whole screen scrolls and the menu is gone.
    console.scroll_top = 0;
    goto_xy(0, 24);
    new_line();
    EXPECT_EQ(row_text(0), "");
    EXPECT_FALSE(console.menu_drawn);
}

TEST(ConsoleWriting, StreamCursorStaysRightAfterScrolling)
{
    console_test_reset(METHOD_DOS);
    // Forty lines on 25 rows force scrolling, after which the tracked cursor must stay on the last
    // row rather than count on past it.
    for (int i = 0; i < 40; ++i)
        put_line("line " + std::to_string(i));
    EXPECT_EQ(cursor_row(), 24);
    EXPECT_EQ(cursor_column(), 0);
    EXPECT_FALSE(console.menu_drawn);
    put_text("abc");
    EXPECT_EQ(cursor_column(), 3);
    console_clear_capture();
    goto_xy(5, 10);
    // The sequence is one-based with the row first, so column 5, row 10 becomes 11;6.
    EXPECT_EQ(console_captured_output(), "\x1b[11;6H");
    // The cursor is kept as a byte offset with two bytes per cell: (10 * 80 + 5) * 2 = 1610.
    EXPECT_EQ(console.cursor, (10 * 80 + 5) * 2);
    // Off-screen targets are clamped, never wrapped.
    goto_xy(200, 99);
    EXPECT_EQ(cursor_row(), 24);
    EXPECT_EQ(cursor_column(), 79);
    // A negative count moves the cursor back: 79 - 3 = 76.
    put_blanks(-3);
    EXPECT_EQ(cursor_column(), 76);
}

TEST(ConsoleWriting, ClearRowsAndClearToEndOfLineKeepTheCursor)
{
    console_test_reset(METHOD_VGA);
    for (int r = 0; r < 25; ++r) {
        goto_xy(0, r);
        put_text("xxxxxxxx");
    }
    goto_xy(3, 2);
    clear_to_eol();
    EXPECT_EQ(row_text(2), "xxx");
    EXPECT_EQ(cursor_column(), 3);
    // The end row is limited to the last one, so 99 clears rows 20 to 24. Afterwards the cursor
    // stands at the start of the first cleared row, not where clear_to_eol left it.
    clear_rows(20, 99);
    EXPECT_EQ(row_text(19), "xxxxxxxx");
    EXPECT_EQ(row_text(20), "");
    EXPECT_EQ(row_text(24), "");
    EXPECT_EQ(cursor_row(), 20);
    EXPECT_EQ(cursor_column(), 0);
}

TEST(ConsoleMessages, FlagsDecidePlaceBeepAndWait)
{
    console_test_reset(METHOD_VGA);
    // Waiting for a key depends on this being false; with redirected input show_message returns 0
    // at once.
    console.stdin_redirected = false;
    console.message_row = 5;

    console_script_keys("k");
    EXPECT_EQ(show_message("Plain"), 'k');
    EXPECT_EQ(row_text(5), "Plain - hit any key");
    EXPECT_EQ(console_screen_attr(0, 5), console.highlight_attr);
    EXPECT_EQ(console_beep_count(), 1);
    // A message printed at message_row moves it down one, so the next message lands below instead
    // of overwriting it.
    EXPECT_EQ(console.message_row, 6);
    EXPECT_EQ(cursor_row(), 6);

    EXPECT_EQ(show_message("No wait", MSG_NO_WAIT | MSG_NO_BEEP), 0);
    EXPECT_EQ(row_text(6), "No wait");
    EXPECT_EQ(console_beep_count(), 1);

    console_script_keys("z");
    EXPECT_EQ(show_message("Bottom", MSG_BOTTOM), 'z');
    EXPECT_EQ(row_text(24), "Bottom - hit any key");

    goto_xy(10, 12);
    // MSG_SAME_LINE writes at the current cursor position and ignores message_row.
    show_message("Here", MSG_SAME_LINE | MSG_NO_WAIT);
    EXPECT_EQ(row_text(12), std::string(10, ' ') + "Here");

    // Ctrl-C as the answer to a message also requests an abort. The flag is cleared first so that
    // the check can only see this key's effect.
    console_script_keys("\x03");
    abort_requested = 0;
    show_message("Stop?");
    EXPECT_TRUE(abort_requested);

    // Compared with a saved count, since the messages above have already beeped. alarm_off
    // silences a message even when MSG_NO_BEEP is not given.
    int beeps = console_beep_count();
    console.alarm_off = true;
    show_message("Quiet", MSG_NO_WAIT);
    EXPECT_EQ(console_beep_count(), beeps);
}

TEST(ConsoleMessages, RedirectedInputNeverWaits)
{
    console_test_reset(METHOD_DOS);
    console.stdin_redirected = true;
    console_script_keys("xyz");
    EXPECT_EQ(show_message("Done"), 0);
    // The line still ends as after the key, so what follows starts afresh.
    put_text("Next prompt:");
    EXPECT_EQ(show_message("Bottom", MSG_BOTTOM), 0);
    // All three scripted keys are still there, so neither message consumed input meant for a later
    // prompt.
    EXPECT_EQ(console_script_remaining(), 3u);
    std::string text = console_captured_text();
    EXPECT_EQ(text.find("hit any key"), std::string::npos);
    EXPECT_NE(text.find("Done\nNext prompt:"), std::string::npos) << text;
}

TEST(ConsoleMessages, ReturnToMenuIgnoresArrowsAndWhatFlushesTypeAhead)
{
    console_test_reset(METHOD_VGA);
    // Both arrows are read and dropped; the first ordinary key is the answer.
    console_script_keys("\x1b[A\x1b[Bq");
    EXPECT_EQ(return_to_menu_prompt(), 'q');
    EXPECT_EQ(row_text(24), "Hit any key to return to menu...");

    console_test_reset(METHOD_VGA);
    console.stdin_redirected = false;
    push_key('a');
    what_prompt(MSG_NO_WAIT);
    EXPECT_EQ(console.key_count, 0);

    // Keys a poll took from a script are the script's next keys, not
    // type-ahead: they stay, in order.
    console_test_reset(METHOD_VGA);
    console_script_keys("xy");
    poll_keyboard();
    what_prompt(MSG_NO_WAIT);
    EXPECT_EQ(get_key(), 'x');
    EXPECT_EQ(get_key(), 'y');
}

TEST(ConsoleAnswers, YesNoRepeatsUntilAnsweredAndEnterTakesTheDefault)
{
    // A default of 1 or 0 is what Enter answers, while 2 means there is none, so Enter repeats the
    // question. In the last case x and Esc are each refused, giving two repeats; the pair of \x1b
    // bytes reads as a single Esc.
    struct Case {
        const char* keys;
        int def;
        int answer;
        int repeats;
    } cases[] = {
        {"y", 0, 1, 0},   {"n", 1, 0, 0},      {"\r", 1, 1, 0}, {"\r", 0, 0, 0},
        {"\rY", 2, 1, 1}, {"x\x1b\x1bN", 1, 0, 2},
    };
    for (const Case& c : cases) {
        console_test_reset(METHOD_DOS);
        console_script_keys(c.keys);
        EXPECT_EQ(ask_yes_no(c.def), c.answer) << c.keys;
        std::string out = console_captured_output();
        int found = 0;
        for (std::size_t p = 0; (p = out.find("Y or N answer required: ", p)) != std::string::npos; ++p)
            ++found;
        EXPECT_EQ(found, c.repeats) << c.keys;
    }
}

TEST(ConsoleAnswers, AnswerCharEchoesControlKeysAndIgnoresArrows)
{
    console_test_reset(METHOD_DOS);
    console_script_keys("\x1b[A\x04");
    // With -1 there is no default. The arrow is skipped, and Ctrl-D comes back as 4 and is echoed
    // as ^D.
    EXPECT_EQ(read_answer_char(-1), 4);
    EXPECT_EQ(console_captured_text(), "^D\n");

    console_test_reset(METHOD_DOS);
    console_script_keys("\r");
    EXPECT_EQ(read_answer_char('C'), 'C');
    console_script_keys("b");
    // Letters are answered in upper case; Enter takes the default if there is one and otherwise
    // returns its own code, 13.
    EXPECT_EQ(read_answer_char('C'), 'B');
    console_script_keys("\r");
    EXPECT_EQ(read_answer_char(-1), 13);
}

TEST(ConsoleKeys, TranslationsWithBothSettingsOn)
{
    console_test_reset();
    console.invert_pages = true;
    console.ibm_fkeys = true;
    struct Case {
        const char* seq;
        KeyCode key;
    } cases[] = {
        {"\x1b[5~", KC_PGDN}, {"\x1b[6~", KC_PGUP}, {"\x1bOP", KC_F1},  {"\x1bOQ", KC_F6},
        {"\x1bOR", KC_F2},    {"\x1bOS", KC_F7},    {"\x1b[15~", KC_F3}, {"\x1b[17~", KC_F8},
        {"\x1b[18~", KC_F4},  {"\x1b[19~", KC_F9},  {"\x1b[20~", KC_F5}, {"\x1b[21~", KC_F10},
    };
    for (const Case& c : cases) {
        console_script_keys(c.seq);
        // The failure text skips the leading escape byte, so printing it does not send a control
        // sequence to the terminal.
        EXPECT_EQ(get_key(), c.key) << c.seq + 1;
    }
    console.invert_pages = false;
    console.ibm_fkeys = false;
    console_script_keys("\x1b[5~\x1bOQ");
    EXPECT_EQ(get_key(), KC_PGUP);
    EXPECT_EQ(get_key(), KC_F2);
}

TEST(ConsoleKeys, QueueHoldsNineteenBytes)
{
    console_test_reset();
    // More keys than the queue can hold: the surplus is dropped and the oldest keys keep their
    // order. get_key and read_raw_key both take from this queue.
    for (int i = 0; i < 25; ++i)
        push_key('a' + i);
    EXPECT_EQ(console.key_count, KEY_QUEUE_SIZE);
    EXPECT_EQ(get_key(), 'a');
    EXPECT_EQ(read_raw_key(), 'b');
}

TEST(ConsoleKeys, EndOfScriptRunsTheHandler)
{
    console_test_reset();
    console_script_keys("a");
    EXPECT_EQ(get_key(), 'a');
    EXPECT_THROW(get_key(), ConsoleScriptEnd);
}

TEST(ConsolePoll, PauseAbortAndTypeAhead)
{
    // Type-ahead stays queued, one key per poll.
    console_test_reset();
    console_script_keys("ab");
    poll_keyboard();
    EXPECT_EQ(console.key_count, 1);
    poll_keyboard();
    EXPECT_EQ(console.key_count, 2);
    EXPECT_FALSE(abort_requested);

    // Ctrl-S pauses; the next ordinary key only ends the pause.
    console_test_reset();
    console_script_keys("\x13x" "y");
    poll_keyboard();
    EXPECT_EQ(console.key_count, 0);
    // The x that ended the pause was swallowed, and y is left unread because the poll stops there.
    EXPECT_EQ(console_script_remaining(), 1u);

    // An extended key ends the pause and is kept.
    console_test_reset();
    console_script_keys("\x13\x1b[A");
    poll_keyboard();
    EXPECT_EQ(get_key(), KC_UP);

    // Ctrl-C and Esc stop the operation and drop type-ahead.
    for (const char* stop : {"q\x03", "q\x1b\x1b", "\x13\x03"}) {
        console_test_reset();
        console_script_keys(stop);
        // Two polls are needed because each takes one key: the first queues q, the second meets
        // the stop key and empties the queue. With Ctrl-S and Ctrl-C the first poll handles both,
        // and the second must cope with an exhausted script.
        poll_keyboard();
        poll_keyboard();
        EXPECT_TRUE(abort_requested) << stop;
        EXPECT_EQ(console.key_count, 0) << stop;
    }

    // A nearly full queue is not read at all.
    console_test_reset();
    console_script_keys("\x03");
    for (int i = 0; i < KEY_QUEUE_SIZE - 1; ++i)
        push_key('k');
    // With one place left in the queue the poll does not look at the input, so even the waiting
    // Ctrl-C goes unnoticed.
    poll_keyboard();
    EXPECT_FALSE(abort_requested);
}

TEST(ConsoleColours, AttributeBytesFromTheSlots)
{
    console_test_reset(METHOD_VGA);
    EXPECT_EQ(attribute_byte(0), 0x07);
    EXPECT_EQ(attribute_byte(1), 0x0F);
    EXPECT_EQ(attribute_byte(2), 0x70);
    EXPECT_EQ(attribute_byte(3), 0x50);
    EXPECT_EQ(attribute_byte(4), 0x00);
    // The slot order is style, background, foreground. Style 3 contributes 0x88, so the byte is
    // 0x88 + 4 + 16 = 0x9C; style 2 below contributes only the blink bit, 0x80.
    colour_slots[0] = {3, 1, 4};  // bold+blink red on blue
    EXPECT_EQ(attribute_byte(0), 0x88 + 4 + 16 * 1);
    colour_slots[0] = {2, 6, 3};  // blink cyan on yellow
    EXPECT_EQ(attribute_byte(0), 0x80 + 3 + 16 * 6);

    console_test_reset(METHOD_DOS);
    select_attribute(ATTR_HIGHLIGHT);
    EXPECT_EQ(console_captured_output(), "\x1b[0;1;1;37;40m");
}

TEST(ConsolePrint, PrintDestinationGoesToTheSink)
{
    // Static so that the sink, a lambda without captures, can reach it. It is cleared because a
    // repeated run would otherwise find the earlier text.
    static std::string printed;
    printed.clear();
    console_test_reset();
    set_print_sink([](const char* t, std::size_t n) { printed.append(t, n); });
    put_text("a\fb\x01", OUT_PRINT);
    put_blanks(2, OUT_PRINT);
    put_number(7, 3, OUT_PRINT);
    new_line(OUT_PRINT);
    goto_xy(5, 5, OUT_PRINT);
    // Markers go to the sink unchanged instead of being acted on, and goto_xy sends nothing there.
    // The screen and its cursor stay untouched.
    EXPECT_EQ(printed, "a\fb\x01  " "  7\n");
    EXPECT_EQ(console_captured_output(), "");
    EXPECT_EQ(console.cursor, 0);
}

TEST(ConsoleColours, ColourScreenCyclesValuesAndRefusesTheBorderBackground)
{
    console_test_reset(METHOD_VGA);
    // Right to the foreground, + past white wraps to black; Down to the
    // highlights, - before black is white; Home, then down to the border
    // and right twice: its background is never reached.
    console_script_keys("\x1b[C+\x1b[B--\x1b[H\x1b[B\x1b[B\x1b[B\x1b[B\x1b[C\x1b[C+\r");
    colour_selection();
    EXPECT_EQ(colour_slots[0].foreground, 0);
    // Two steps down from white: 7 - 2 = 5.
    EXPECT_EQ(colour_slots[1].foreground, 5);
    EXPECT_EQ(colour_slots[4].foreground, 1);
    // The second Right had no background field to move to, so the + changed the foreground from 0
    // to 1 and left this at 0.
    EXPECT_EQ(colour_slots[4].background, 0);
    EXPECT_NE(console_screen_row(0).find("Color Selection"), std::string::npos);
    EXPECT_NE(console_screen_row(9).find("  Normal text  "), std::string::npos);
    EXPECT_NE(console_screen_row(13).find("  Border color "), std::string::npos);
    // The sample text is drawn with the new colours, so the screen shows a change before Enter
    // leaves it.
    EXPECT_EQ(console_screen_attr(console.centre - 28, 9), attribute_byte(0));
}

TEST(ConsoleBreak, InterruptSetsBothFlagsAndTheProgramGoesOn)
{
    console_test_reset();
    // Must come before the raise, since the default action for SIGINT ends the process.
    install_break_handler();
    std::raise(SIGINT);
    EXPECT_TRUE(abort_requested);
    EXPECT_TRUE(stop_requested);
    // A key wait woken by it answers Ctrl-C.
    console_script_keys("x");
    // The pending interrupt is answered ahead of the scripted x, which is not lost but delivered
    // by the next call.
    EXPECT_EQ(get_key(), KC_CTRL_C);
    EXPECT_EQ(get_key(), 'x');
    // Puts the default action back so that Ctrl-C can stop the test program again.
    std::signal(SIGINT, SIG_DFL);
}

TEST(ConsoleMouse, ButtonsAndMotionBecomeKeys)
{
    console_test_reset(METHOD_VGA);
    console.use_mouse = true;
    // Sets both thresholds: sideways motion must exceed 3 * 5 = 15, hence 16 in the table, and
    // vertical motion must exceed 5, hence 6.
    console.mouse_sensitivity = 5;
    struct Case {
        int left, right, dx, dy;
        KeyCode key;
    } cases[] = {
        {1, 0, 0, 0, KC_SPACE},
        {0, 1, 0, 0, KC_ENTER},
        {0, 0, 16, 0, KC_RIGHT},   // more than 3 x sensitivity across
        {0, 0, -16, 0, KC_LEFT},
        {0, 0, 0, 6, KC_DOWN},     // more than the sensitivity down
        {0, 0, 0, -6, KC_UP},
    };
    for (const Case& c : cases) {
        // Motion accumulates across events, so a remainder from the previous case could otherwise
        // change which key comes out.
        console.mouse_dx = console.mouse_dy = 0;
        console_script_keys("");
        console_script_mouse(c.left, c.right, c.dx, c.dy);
        EXPECT_EQ(get_key(), c.key) << c.left << c.right << c.dx << c.dy;
    }
    // Small motion adds up until it is enough.
    console.mouse_dx = console.mouse_dy = 0;
    console_script_keys("");
    console_script_mouse(0, 0, 10, 0);
    console_script_mouse(0, 0, 0, 0);
    // A total of 10 is not above 15, so no key results and the script runs out. The motion is
    // kept, and the next 6 bring it to 16, which gives Right and sets the counter back to 0.
    EXPECT_THROW(get_key(), ConsoleScriptEnd);
    EXPECT_EQ(console.mouse_dx, 10);
    console_script_mouse(0, 0, 6, 0);
    EXPECT_EQ(get_key(), KC_RIGHT);
    EXPECT_EQ(console.mouse_dx, 0);
}
