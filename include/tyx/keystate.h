/* The keys held right now, read from the keyboard at each call, apart from
 * the stream of key events. The modifier values are the classic modifier
 * word: command 256, shift 512, caps lock 1024, option 2048, control 4096
 * (command is the Ctrl key on Linux, option the Alt key).
 */
#ifndef TYX_KEYSTATE_H
#define TYX_KEYSTATE_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* 1 when the key of the virtual key code (0 to 127) is held, else 0. */
int16_t IsKeyDown(int16_t key);
/* Each the key's modifier value when it is held, else 0. */
int16_t CmdKeyDown(void);
int16_t ShiftKeyDown(void);
int16_t OptionKeyDown(void);
int16_t CtrlKeyDown(void);
/* The sum of the values of the modifier keys held (caps lock among them). */
int16_t CurrentOptionKeysDown(void);
/* 1 when any key is held, else 0. */
int16_t AnyKeyDown(void);

TYX_END_DECLS

#endif
