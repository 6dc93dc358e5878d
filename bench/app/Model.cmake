# Benchmarks of the text selection model.
