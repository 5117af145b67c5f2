"""The command line and the output of the table generators, written once.

A generator takes one argument, FILE, the source file it writes ("-":
standard output). Run with no argument it says so and prints its use in a
few lines to standard error; with others, it prints what is wrong and its
use on one line (as every tool of the project refuses a word it does not
take); both exit 2. FILE is
written beside its place under a temporary name and renamed at the end, so
that a failed run leaves the old file whole; a place that takes no file
(a folder, a missing folder) is refused on one line, exit 1, before the
tables are computed. A symbolic link given as FILE is written through, as
every tool of the project writes a file it is given (the file it names is
replaced, its temporary made beside that file, and the link stays); a link
that names no file is refused on one line naming the link, exit 1, and
nothing is made where it points.
"""
import os
import sys
import tempfile


def fichier_demande(nom, fichier_attendu):
    """The FILE of the command line, checked; exits on a line it does not take."""
    mots = sys.argv[1:]
    if mots and mots[0] in ('--help', '-h'):
        print('usage: %s FILE\nwrites the tables\' source file to FILE (%s, from the repository root;\n'
              '"-": standard output)' % (nom, fichier_attendu))
        sys.exit(0)
    if not mots:
        sys.stderr.write('%s: no output file given\nusage: %s FILE   (from the repository root: FILE is\n'
                         '       %s; "-" writes to standard output)\n' % (nom, nom, fichier_attendu))
        sys.exit(2)
    options = [m for m in mots if m.startswith('-') and m != '-']
    faute = None
    if options:
        faute = 'unknown option "%s"' % options[0]
    elif len(mots) > 1:
        faute = 'one output file only, not "%s" after "%s"' % (mots[1], mots[0])
    elif mots[0] == '':
        faute = 'an empty output file name'
    if faute is not None:
        sys.stderr.write('%s: %s (usage: %s FILE; --help for more)\n' % (nom, faute, nom))
        sys.exit(2)
    chemin = mots[0]
    if chemin != '-':
        dossier = os.path.dirname(cible(chemin)) or '.'
        if os.path.isdir(chemin):
            refus = 'a folder, not a file to write'
        elif os.path.exists(chemin) and not os.path.isfile(chemin):
            refus = 'not a regular file, not a file to write'
        elif os.path.islink(chemin) and not os.path.exists(chemin):
            refus = 'a symbolic link that names no file, refused'
        elif not os.path.isdir(dossier):
            refus = 'cannot write in its folder: %s' % ('No such file or directory' if not os.path.exists(dossier)
                                                         else 'Not a directory')
        else:
            refus = None
        if refus is not None:
            sys.stderr.write('%s: %s: %s\n' % (nom, chemin, refus))
            sys.exit(1)
    return chemin


def cible(chemin):
    """The file written for chemin: itself, or the file a symbolic link names."""
    return os.path.realpath(chemin) if os.path.islink(chemin) else chemin


def ecrit(nom, chemin, texte):
    """Writes texte to chemin (or standard output), replacing the file whole
    (through a symbolic link: the file it names)."""
    if chemin == '-':
        sys.stdout.write(texte)
        return
    nomme, chemin = chemin, cible(chemin)
    dossier = os.path.dirname(chemin) or '.'
    try:
        fd, temporaire = tempfile.mkstemp(prefix='.' + os.path.basename(chemin) + '.', dir=dossier)
        try:
            with os.fdopen(fd, 'w') as f:
                f.write(texte)
            os.chmod(temporaire, 0o644)
            os.replace(temporaire, chemin)
        except BaseException:
            os.unlink(temporaire)
            raise
    except OSError as e:
        sys.stderr.write('%s: %s: writing failed: %s\n' % (nom, nomme, e.strerror))
        sys.exit(1)
