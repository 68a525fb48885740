#!/usr/bin/env python3
"""Tests of scripts/check-sizes on small sources: what it takes for a
function and how long, what a brace in a literal or comment does, and how an
exemption is written. Usage: check_sizes_test.py PATH-TO-check-sizes"""

import importlib.machinery
import importlib.util
import os
import sys
import tempfile
import unittest

CHECKER = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), '..', '..', 'scripts', 'check-sizes')
loader = importlib.machinery.SourceFileLoader('check_sizes', CHECKER)
spec = importlib.util.spec_from_loader('check_sizes', loader)
check_sizes = importlib.util.module_from_spec(spec)
loader.exec_module(check_sizes)


def body(lines):
    return '\n'.join('    x += %d;' % i for i in range(lines))


def functions(source):
    """(name, lines from opening to closing brace) of each function found."""
    return [(name, last - first + 1)
            for name, _, first, last in check_sizes.find_functions(check_sizes.tokenize(source))]


class FindFunctions(unittest.TestCase):
    CASES = [
        ('free function', 'int f(int a)\n{\n%s\n}\n' % body(3), [('f', 5)]),
        ('braces in literals and comments',
         'void f()\n{\n    s = "}}";\n    c = \'{\';\n    r = R"x(} })x";\n'
         '    // }\n    /* { */\n}\n', [('f', 7)]),
        ('digit separators are no character literal',
         'int f()\n{\n    return 1\'000\'000;\n}\nint g() { return \'}\'; }\n',
         [('f', 3), ('g', 1)]),
        ('braces in a directive', '#define OPEN {\nvoid f()\n{\n}\n', [('f', 2)]),
        ('a lambda counts toward its function',
         'void f()\n{\n    auto g = [] {\n%s\n    };\n}\n' % body(4), [('f', 8)]),
        ('constructor with brace initialisers',
         'S::S(int v) : Base(v), m_x{v}, m_y{}\n{\n%s\n}\n' % body(2), [('S::S', 4)]),
        ('members in a class in a namespace',
         'namespace a {\nclass C : public B {\n    Q_OBJECT\npublic:\n'
         '    int get() const noexcept { return 1; }\n'
         '    bool operator()(int) const\n    {\n        return true;\n    }\n};\n}\n',
         [('get', 1), ('operator()', 3)]),
        ('trailing return and noexcept(...)',
         'auto f() -> int\n{\n}\nvoid g() noexcept(true)\n{\n}\n', [('f', 2), ('g', 2)]),
        ('a table is no function',
         'const int kTable[] = {\n%s\n};\nstruct P { int x; } p = {1};\n' % body(3), []),
        ('an enum is no function', 'enum class E : int {\n    A,\n    B\n};\n', []),
    ]

    def test_cases(self):
        for name, source, expected in self.CASES:
            with self.subTest(name):
                self.assertEqual(functions(source), expected)


class Limits(unittest.TestCase):
    def check(self, source):
        with tempfile.NamedTemporaryFile('w', suffix='.cpp', delete=False) as f:
            f.write(source)
        try:
            return check_sizes.check_file(f.name)
        finally:
            os.unlink(f.name)

    def test_function_limit_and_exemption(self):
        long_body = body(check_sizes.MAX_FUNCTION_LINES - 1)  # braces make it one over
        cases = [
            ('over', 'void f()\n{\n%s\n}\n' % long_body, 1, 0),
            ('at the limit', 'void f()\n{\n%s\n}\n' % body(58), 0, 0),
            ('exempt directly above', '// A table.\n// size: read as one\nvoid f()\n{\n%s\n}\n'
             % long_body, 0, 1),
            ('a blank line between', '// size: read as one\n\nvoid f()\n{\n%s\n}\n'
             % long_body, 1, 0),
            ('a size line without a reason', '// size:\nvoid f()\n{\n%s\n}\n' % long_body, 1, 0),
        ]
        for name, source, problems, exempted in cases:
            with self.subTest(name):
                found, passed = self.check(source)
                self.assertEqual((len(found), len(passed)), (problems, exempted))

    def test_file_limit_and_exemption(self):
        filler = '\n'.join('int v%d;' % i for i in range(check_sizes.MAX_FILE_LINES + 1))
        cases = [
            ('over', filler + '\n', 1, 0),
            ('at the limit', filler.rsplit('\n', 1)[0] + '\n', 0, 0),
            ('exempt at the top', '// size: generated table\n' + filler + '\n', 0, 1),
            ('exemption too far down', '\n' * 20 + '// size: too late\n' + filler + '\n', 1, 0),
        ]
        for name, source, problems, exempted in cases:
            with self.subTest(name):
                found, passed = self.check(source)
                self.assertEqual((len(found), len(passed)), (problems, exempted))


if __name__ == '__main__':
    unittest.main()
