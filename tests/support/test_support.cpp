// Shared helpers for unit tests live beside this file.
