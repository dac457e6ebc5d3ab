#include "console/menu.h"

int menu_action(int code, int argument)
{
    (void)argument;
    switch (code) {
    default:
        break;
    }
    return 0;
}
