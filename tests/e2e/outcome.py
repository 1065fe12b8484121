# How an end-to-end check ends besides passing: a failure, or a skip on a machine without the tools.



SKIP_STATUS = 77


class Skip(Exception):
    pass


class Failure(AssertionError):
    pass
