'use strict';

// A failure the command reports as one line on stderr with its own exit status.
class CommandError extends Error {
    constructor(message, status = 1) {
        super(message);
        this.status = status;
    }
}

// Wrong command line or switch value: exit status 2, like the usage text.
class UsageError extends CommandError {
    constructor(message) {
        super(message, 2);
    }
}

module.exports = { CommandError, UsageError };
