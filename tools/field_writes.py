#!/usr/bin/env python3
"""Writes into another object's fields: `x->mField = ...`, `x.mField += ...`, `++x->mField` and the
like (the object also reached through a call: `level.GetBar()->mMovesLeft = 1`), in the folders
given, where mField is a data member of a class with behaviour (a `class`, or
a `struct` with member functions). Writes into plain records (structs of data only: a level
record, a quest's result, a layer's set-up) are what such records are for and are not counted;
writes through `this->` are the object's own.

Usage: tools/field_writes.py <source root> <folder>... [--in <folder>...] [--declared <folder>...] [--list]
  The writes are looked for in the folders given (or in the --in folders: the tests, the
  tools), into fields declared in the headers of the folders given. A
  field's class is known by its name only: a name that a --declared folder (the engine's, say)
  also declares in a class with behaviour is counted apart, as "either". Prints the count per
  file and per field's class; with --list every write with its line. Exits 0 in every case: it
  measures, it does not judge."""
import os
import re
import sys
from collections import Counter, defaultdict

CLASS_HEAD = re.compile(r'^\s*(?:template\s*<[^>]*>\s*)?(class|struct)\s+(?:\w+\s+)?(\w+)\s*(?:final\s*)?(?::[^{;]*)?\{')
FIELD = re.compile(r'^\s*(?:static\s+|mutable\s+|const\s+|inline\s+)*[\w:<>,\s\*&\[\]]+?[\s\*&>](m[A-Z]\w*)\s*(?:\[[^\]]*\])*\s*(?:=[^=]|\{|;)')
METHOD = re.compile(r'(?:^|[\s\*&~:])(~?[A-Za-z_]\w*|operator\s*\S+)\s*\([^;]*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?(?:=\s*(?:0|default|delete)\s*)?[;{]')
WRITE = re.compile(
    r'(?P<base>(?:[A-Za-z_]\w*(?:\([^()]*\))?(?:\[[^\]]*\])?\s*(?:->|\.)\s*)+)(?P<field>m[A-Z]\w*)\s*(?:\[[^\]]*\])*\s*'
    r'(?P<op>(?:[-+*/|&^%]|<<|>>)?=(?!=)|\+\+|--)')
PREFIX = re.compile(r'(?:\+\+|--)\s*(?P<base>(?:[A-Za-z_]\w*(?:\([^()]*\))?(?:\[[^\]]*\])?\s*(?:->|\.)\s*)+)(?P<field>m[A-Z]\w*)')


def strip_comments(text):
    text = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)
    text = re.sub(r'//[^\n]*', '', text)
    return re.sub(r'"(?:\\.|[^"\\])*"', '""', text)


def declarations(paths):
    """field name -> {class name: has behaviour}"""
    fields = defaultdict(dict)
    for path in paths:
        with open(path, encoding='utf-8', errors='replace') as f:
            lines = strip_comments(f.read()).split('\n')
        stack = []  # (class name, keyword, depth at which its body sits, fields, has methods)
        depth = 0
        for line in lines:
            head = CLASS_HEAD.match(line)
            if head:
                stack.append([head.group(2), head.group(1), depth + 1, [], head.group(1) == 'class'])
            elif stack and depth == stack[-1][2]:
                field = FIELD.match(line)
                if field and '(' not in line.split(field.group(1))[0]:
                    stack[-1][3].append(field.group(1))
                elif METHOD.search(line):
                    stack[-1][4] = True
            depth += line.count('{') - line.count('}')
            while stack and depth < stack[-1][2]:
                name, _, _, names, behaviour = stack.pop()
                for n in names:
                    fields[n][name] = fields[n].get(name, False) or behaviour
    return fields


def sources(root, folders, exts):
    for folder in folders:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if os.path.splitext(name)[1] in exts:
                    yield os.path.join(dirpath, name)


def main():
    args = sys.argv[1:]
    listing = '--list' in args
    args = [a for a in args if a != '--list']
    declared, searched = [], None
    if '--declared' in args:
        at = args.index('--declared')
        declared, args = args[at + 1:], args[:at]
    if '--in' in args:
        at = args.index('--in')
        searched, args = args[at + 1:], args[:at]
    if len(args) < 2:
        print(__doc__)
        return 2
    root, folders = args[0], args[1:]
    fields = declarations(sources(root, folders, {'.h'}))
    others = declarations(sources(root, declared, {'.h'}))
    per_file, per_class, writes, either = Counter(), Counter(), [], []
    for path in sources(root, searched or folders, {'.h', '.cpp'}):
        with open(path, encoding='utf-8', errors='replace') as f:
            lines = strip_comments(f.read()).split('\n')
        for number, line in enumerate(lines, 1):
            for pattern in (WRITE, PREFIX):
                for m in pattern.finditer(line):
                    base = re.sub(r'\s+', '', m.group('base'))
                    if base.startswith('this->') and base.count('->') + base.count('.') == 1:
                        continue
                    owners = fields.get(m.group('field'), {})
                    behaving = sorted(c for c, b in owners.items() if b)
                    if not behaving:
                        continue
                    rel = os.path.relpath(path, root)
                    if any(others.get(m.group('field'), {}).values()):
                        either.append(f'{rel}:{number}: {base}{m.group("field")}')
                        continue
                    per_file[rel] += 1
                    per_class['/'.join(behaving)] += 1
                    writes.append(f'{rel}:{number}: {base}{m.group("field")} ({"/".join(behaving)})')
    if listing:
        print('\n'.join(writes))
    if listing and either:
        print('either the game\'s or a declared folder\'s class:\n  ' + '\n  '.join(either))
    print(f'{sum(per_file.values())} writes into another object\'s fields'
          f' ({len(either)} more into a field name a declared folder also has)')
    for name, count in per_class.most_common():
        print(f'  {count:4d}  {name}')
    for name, count in per_file.most_common():
        print(f'  {count:4d}  {name}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
