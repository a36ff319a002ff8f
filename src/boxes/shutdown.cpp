// The built-in classes' shut-down: every part put back (see putback.h).
#include "boxes/putback.h"

#include <initializer_list>

void boxes_shutdown()
{
    for (void (*putback)() :
         {// The MIDI manager, whose drivers' threads end first, then the
          // boxes' lists.
          sysmidi_putback, midiqueue_putback,
          // The objects the built-in classes keep.
          classregistry_putback, objectboxsave_putback, keyboxes_putback, loadqueue_putback,
          // The records of the classes.
          controlboxes_putback, databoxes_putback, listboxes_putback, routingboxes_putback,
          patcherboxes_putback, operators_putback, exprbox_putback, ifbox_putback,
          objectbox_putback, through_putback, sendreceive_putback, grab_putback, pvar_putback,
          documentboxes_putback, menubar_putback, valuebox_putback, setclock_putback, seq_putback,
          follow_putback, loopback_putback, alsamidi_putback, midichannel_putback,
          midistream_putback, midifilters_putback, tester_putback, tester_samples_putback,
          tyx::boxes::debugvalues_putback})
        putback();
}
