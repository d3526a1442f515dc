#pragma once

namespace KorDialog
{
    // What a dialog reports, passed around as a plain int: Escape and the cancel button give 0,
    // Return and the confirm (or "SAVE") button give 1.
    enum DialogResult : int
    {
        cancelled = 0,
        confirmed = 1
    };
}
