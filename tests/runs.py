"""Runs of the program for the folder and race tests, their standard error
caught in a file rather than a pipe.

Under Wine, a run that finds no wineserver starts one, and that server
inherits the run's standard streams.  Through a pipe, a test would wait for
the server to end, not the run; a file is read once the run has ended."""
import subprocess
import tempfile


def start(command, folder, **kwargs):
    """The run started, its standard error going to p.error_file."""
    error_file = tempfile.TemporaryFile()
    kwargs.setdefault("stdout", subprocess.DEVNULL)
    p = subprocess.Popen(command, cwd=folder, stderr=error_file, **kwargs)
    p.error_file = error_file
    return p


def finish(p, timeout=None):
    """The run's status and standard error once it has ended, or None when
    it has not ended within timeout seconds (it is killed then)."""
    try:
        status = p.wait(timeout)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
        p.error_file.close()
        return None
    p.error_file.seek(0)
    error = p.error_file.read()
    p.error_file.close()
    return subprocess.CompletedProcess(p.args, status, None, error)


def run(command, folder, timeout=None, **kwargs):
    return finish(start(command, folder, **kwargs), timeout)


def start_wineserver(seconds=30):
    """One server that stays up between the test's runs."""
    quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-p", str(seconds)], **quiet)
