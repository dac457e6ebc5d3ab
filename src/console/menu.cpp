// First cut: the interface links; the engine follows.
#include "console/menu.h"

void run_menu(MenuItem*, bool) {}
int menu_do(MenuItem*, int) { return 1; }
void draw_item(const MenuItem&) {}
void draw_menu_box(int, int, int, int) {}
void prepare_action_area() {}
void set_menu_idle_hook(MenuIdleHook) {}
