// Shared from a's tests.
