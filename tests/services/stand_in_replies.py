"""What the services' stand-in (services_stand_in.py) answers, as data.

Each host has its reply cases in order: the first whose mode word is among
the current ones answers; the case of word None answers when none does.
EVERY_HOST's cases come before any host's own, OTHER_HOST's stand for a
host the table does not name. A case is (word, content type, body). A body
may hold:

  $SHORT               the short address, its bytes as they are
  $JSON_SHORT          the short address as a JSON string, controls escaped
  $JSON_SHORT_SLASHED  the same with "/" written "\\/", as dwz.cn writes it
"""

# The end of a short address on each service when no mode says otherwise.
SHORT_PATHS = {"tamlo.cn": b"abc", "dwz.cn": b"abc", "bailu.cn": b"xyz"}
OTHER_SHORT_PATH = b"abc"

HTML = "text/html"
JSON = "application/json"

NOT_JSON = ("not-json", HTML, b"<html><body>502 Bad Gateway</body></html>")


def member_cases(member):
    """The JSON services' member there, but null or empty."""
    return [("null-member", JSON, b'{"status":0,"%s":null}' % member),
            ("empty-member", JSON, b'{"status":0,"%s":""}' % member)]


EVERY_HOST = [
    ("empty-body", "text/plain", b""),
]

REPLIES = {
    # The short address is the text of the link between the page's markers;
    # the second link must not be taken for it.
    "tamlo.cn": [
        ("no-marker", HTML, b"<html><body><p>error</p></body></html>"),
        ("empty-link", HTML, b'<strong><a href="x" target="_blank"></a></strong>'),
        ("upper-case", HTML, b'<strong><a href="x" TARGET="_blank">$SHORT</a></strong>'),
        ("ok", HTML, b'<p><strong><a href="$SHORT" target="_blank">$SHORT</a></strong></p>'),
        (None, HTML, b'<html><body><p>OK</p><strong><a href="$SHORT" target="_blank">$SHORT</a></strong>'
                     b'<p>again <a href="/x" target="_blank">second</a></strong></p></body></html>'),
    ],
    "dwz.cn": [
        NOT_JSON,
        *member_cases(b"tinyurl"),
        ("no-member", JSON, b'{"status":-1,"err_msg":"bad url"}'),
        (None, JSON, b'{"status":0,"tinyurl":$JSON_SHORT_SLASHED}'),
    ],
    "bailu.cn": [
        NOT_JSON,
        *member_cases(b"url"),
        ("no-member", JSON, b'{"code":1,"msg":"bad url"}'),
        (None, JSON, b'{"code":0,"url":$JSON_SHORT}'),
    ],
}

OTHER_HOST = [
    NOT_JSON,
    *member_cases(b"url"),
    (None, "text/plain", b"unknown host"),
]
