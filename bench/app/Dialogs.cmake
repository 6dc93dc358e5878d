# Benchmarks of the dialogs (offscreen).
