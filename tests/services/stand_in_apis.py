"""The interfaces of services a user adds, as the services' stand-in answers
them on any host (services_stand_in.py asks here first, by path).

Each answers as the service does: where it reads the long address, how it
wants its key (always KEY here) and the shapes of its replies and errors.
The short address is http://HOST/s/ followed by the long address as it
arrived, percent-encoded, so a test sees exactly what was sent. A long
address containing "already" is one the service has: YOURLS then answers
400 with the address all the same.
"""

import email.parser
import email.policy
import json
import urllib.parse

KEY = "test-key"
TEXT = "text/plain; charset=utf-8"
JSON = "application/json"
PROBLEM = "application/problem+json"


def fields_of(target, body, content_type):
    """The query's fields, and the form's when the body is a form."""
    pairs = urllib.parse.parse_qsl(urllib.parse.urlsplit(target).query, keep_blank_values=True)
    if content_type.startswith("application/x-www-form-urlencoded"):
        pairs += urllib.parse.parse_qsl(body.decode("utf-8", "replace"), keep_blank_values=True)
    elif content_type.startswith("multipart/form-data"):
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
            b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
        for part in message.iter_parts():
            pairs.append((part.get_param("name", header="content-disposition"),
                          part.get_payload(decode=True).decode("utf-8", "replace")))
    return dict(pairs)


def json_object(body):
    try:
        value = json.loads(body.decode("utf-8"))
    except (ValueError, UnicodeDecodeError):
        return None
    return value if isinstance(value, dict) else None


def is_address(text):
    return isinstance(text, str) and text.lower().startswith(("http://", "https://"))


def short_for(host, long_url):
    return "http://%s/s/%s" % (host, urllib.parse.quote(long_url, safe=""))


def as_json(status, value, content_type=JSON):
    return status, content_type, json.dumps(value).encode("utf-8")


def is_gd(request):
    """is.gd and v.gd: /create.php with url and format=simple|json."""
    fields = request["fields"]
    url = fields.get("url", "")
    simple = fields.get("format") == "simple"
    if not is_address(url):
        if simple:
            return 400, TEXT, b"Error: Please enter a valid URL to shorten"
        return as_json(200, {"errorcode": 1, "errormessage": "Please enter a valid URL to shorten"})
    short = short_for(request["host"], url)
    return (200, TEXT, short.encode("utf-8")) if simple else as_json(200, {"shorturl": short})


def tinyurl_plain(request):
    """TinyURL's /api-create.php?url=...: the address as text, or Error."""
    url = request["fields"].get("url", "")
    if not is_address(url):
        return 200, TEXT, b"Error"
    return 200, TEXT, short_for(request["host"], url).encode("utf-8")


def tinyurl_create(request):
    """TinyURL's POST /create with a bearer token and {"url": ...}."""
    if request["headers"].get("Authorization") != "Bearer " + KEY:
        return as_json(401, {"data": [], "code": 1, "errors": ["Unauthorized"]})
    body = json_object(request["body"]) or {}
    if not is_address(body.get("url")):
        return as_json(422, {"data": [], "code": 5, "errors": ["The url field must be a valid URL."]})
    return as_json(200, {"data": {"tiny_url": short_for(request["host"], body["url"])}, "code": 0, "errors": []})


def yourls(request):
    """YOURLS' /yourls-api.php: action=shorturl, url, format, and a login."""
    fields = request["fields"]
    login = fields.get("signature") == KEY or (fields.get("username") == "admin" and fields.get("password") == KEY)
    if not login:
        return as_json(403, {"message": "Please log in", "errorCode": "403", "callback": ""})
    url = fields.get("url", "")
    if fields.get("action") != "shorturl" or not is_address(url):
        return as_json(400, {"status": "fail", "code": "error:nourl", "message": "Missing or malformed URL",
                             "errorCode": "400", "statusCode": "400"})
    short = short_for(request["host"], url)
    known = "already" in url
    result = {"status": "fail" if known else "success", "code": "error:url" if known else "",
              "message": (url + " already exists in database") if known else (url + " added to database"),
              "shorturl": short, "statusCode": "400" if known else "200"}
    status = 400 if known else 200
    form = fields.get("format", "xml")
    if form == "simple":
        return status, TEXT, short.encode("utf-8")
    if form == "xml":
        xml = "<result><status>%s</status><shorturl>%s</shorturl></result>" % (result["status"], short)
        return status, "text/xml", xml.encode("utf-8")
    return as_json(status, result)


def shlink(request):
    """Shlink's POST /rest/v3/short-urls with X-Api-Key and {"longUrl": ...}."""
    if request["headers"].get("X-Api-Key") != KEY:
        return as_json(401, {"type": "https://shlink.io/api/error/invalid-api-key", "title": "Invalid API key",
                             "detail": "Provided API key does not exist or is invalid.", "status": 401}, PROBLEM)
    body = json_object(request["body"]) or {}
    if not is_address(body.get("longUrl")):
        return as_json(400, {"type": "https://shlink.io/api/error/invalid-data", "title": "Invalid data",
                             "detail": "Provided data is not valid", "status": 400}, PROBLEM)
    return as_json(200, {"shortUrl": short_for(request["host"], body["longUrl"]), "shortCode": "s",
                         "longUrl": body["longUrl"]})


def kutt(request):
    """Kutt's POST /api/v2/links with X-API-KEY and {"target": ...}: 201 and link."""
    if request["headers"].get("X-API-KEY") != KEY:
        return as_json(401, {"error": "API key is not correct."})
    body = json_object(request["body"]) or {}
    if not is_address(body.get("target")):
        return as_json(400, {"error": "Target is not valid."})
    return as_json(201, {"id": "1", "link": short_for(request["host"], body["target"]), "target": body["target"]})


def bitly(request):
    """Bitly's POST /v4/shorten with a bearer token and {"long_url": ...}."""
    if request["headers"].get("Authorization") != "Bearer " + KEY:
        return as_json(403, {"message": "FORBIDDEN", "description": "You are not authorized.", "errors": []})
    body = json_object(request["body"]) or {}
    if not is_address(body.get("long_url")):
        return as_json(400, {"message": "INVALID_ARG_LONG_URL", "description": "The value provided is invalid.",
                             "errors": [{"field": "long_url", "error_code": "invalid"}]})
    return as_json(200, {"link": short_for(request["host"], body["long_url"]), "long_url": body["long_url"]})


ROUTES = {
    "/create.php": is_gd,
    "/api-create.php": tinyurl_plain,
    "/create": tinyurl_create,
    "/yourls-api.php": yourls,
    "/rest/v3/short-urls": shlink,
    "/api/v2/links": kutt,
    "/v4/shorten": bitly,
}


def answer(path, host, headers, target, body):
    """(status, content type, body) when a service has the path, else None."""
    route = ROUTES.get(path)
    if route is None:
        return None
    content_type = headers.get("Content-Type") or ""
    request = {"host": host, "headers": headers, "body": body,
               "fields": fields_of(target, body, content_type)}
    return route(request)
