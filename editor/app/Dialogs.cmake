# The dialogs on QtWidgets and the Lorewright executable.
