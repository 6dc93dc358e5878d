# Widget tests of the dialogs, run offscreen.
