# Tests of the settings store and the text selection model.
