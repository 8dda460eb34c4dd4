#!/usr/bin/env bash
# Makes the certificates of the TLS stand-in in DIR, fresh for every run:
#   ca.pem                 the test CA the client is told to trust
#   good.pem/good.key      for localhost and 127.0.0.1, signed by that CA
#   wrong-name.pem/.key    signed by that CA, but for another host name
#   unknown-ca.pem/.key    for localhost and 127.0.0.1, signed by a CA nobody trusts
set -euo pipefail
dir=$1
cd "$dir"
quiet() { "$@" >/dev/null 2>&1; }

make_ca() {
  quiet openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "/CN=$1" -keyout "$1.key" -out "$1.pem"
}
# name, CA, subjectAltName
make_server() {
  quiet openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=$1" -keyout "$1.key" -out "$1.csr"
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\n' "$3" > "$1.ext"
  quiet openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial -days 2 \
    -extfile "$1.ext" -out "$1.pem"
}

make_ca ca
make_ca other-ca
make_server good ca "DNS:localhost,IP:127.0.0.1"
make_server wrong-name ca "DNS:wrong.example"
make_server unknown-ca other-ca "DNS:localhost,IP:127.0.0.1"
