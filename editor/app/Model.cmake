# The window-independent model: settings store and text selection model (QtCore only).
