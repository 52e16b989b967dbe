/*
 * Builds the Italian messages that both downloads report on failure, each naming the server that
 * server_of takes from the address. It also judges whether a finished 2xx body is whole.
 * received_body trims bytes past the announced length. A body that is then shorter becomes a
 * cut_short failure with the body cleared; otherwise the last progress is reported and the result
 * is marked kReceived. is_download_address also relies on server_of, refusing any address in which
 * it finds no server.
 */
#include "platform/download_shared.h"

#include "archive/ascii_text.h"

namespace trevanto {
namespace {

// What the status means, for a user who does not know the numbers.
const char* status_meaning(long status) {
  // Known codes get their own words; any other code falls to a range: 3xx, 5xx and above, or the
  // rest (4xx and anything under 300). For example, 418 gives "richiesta rifiutata" and 599 gives
  // "errore del server".
  switch (status) {
    case 400:
      return "richiesta non valida";
    case 401:
      return "serve un accesso con nome e password";
    case 403:
      return "accesso negato";
    case 404:
      return "il file non c'è a questo indirizzo";
    case 407:
      return "il proxy chiede nome e password";
    case 408:
      return "il server ha smesso di aspettare";
    case 410:
      return "il file non è più disponibile";
    case 429:
      return "troppe richieste, riprovare più tardi";
    case 500:
      return "errore interno del server";
    case 502:
      return "il server intermedio ha avuto una risposta non valida";
    case 503:
      return "servizio momentaneamente non disponibile";
    case 504:
      return "il server intermedio non ha avuto risposta in tempo";
    default:
      break;
  }
  if (status >= 300 && status < 400)
    return "reindirizzamento senza un indirizzo valido";
  if (status >= 500)
    return "errore del server";
  return "richiesta rifiutata";
}

std::string megabytes(std::uint64_t bytes) {
  // Whole mebibytes, rounded down, since 1u << 20 is 1,048,576: 52,428,800 bytes shows as "50 MiB"
  // and 1,000,000 bytes as "0 MiB".
  return std::to_string(bytes / (1u << 20)) + " MiB";
}

}  // namespace

std::string server_of(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos)
    return url;
  const std::size_t start = scheme + 3;
  std::size_t end = url.find_first_of("/?#", start);
  // With no "/?#" after the server, npos as the length takes the rest of the address.
  std::string authority = url.substr(start, end == std::string::npos ? end : end - start);
  if (const std::size_t at = authority.rfind('@'); at != std::string::npos)
    authority.erase(0, at + 1);
  return authority.empty() ? url : authority;
}

bool is_download_address(const std::string& url) {
  const std::string start = ascii_lower(url.substr(0, 8));
  const bool https = start.rfind("https://", 0) == 0;
  const bool http = start.rfind("http://", 0) == 0;
  // server_of returning the address unchanged means no server was found. Whitespace anywhere in
  // the address refuses it.
  return (https || http) && server_of(url) != url &&
         url.find_first_of(" \t\r\n") == std::string::npos;
}

std::string unusable_address(const std::string& url) {
  return "Indirizzo \"" + url + "\" non utilizzabile: serve un indirizzo https:// (o http://)";
}

std::string http_status_failure(const std::string& url, long status) {
  return "Il server " + server_of(url) + " ha risposto " + std::to_string(status) + " (" +
         status_meaning(status) + ") per \"" + url + "\"";
}

std::string no_connection(const std::string& url, std::int64_t seconds) {
  return "Il server " + server_of(url) + " non risponde: nessun collegamento in " +
         std::to_string(seconds) + " secondi";
}

std::string no_data(const std::string& url, std::int64_t seconds) {
  return "Il server " + server_of(url) + " non risponde: nessun dato ricevuto da " +
         std::to_string(seconds) + " secondi";
}

std::string unknown_server(const std::string& url) {
  return "Server " + server_of(url) +
         " non trovato: controllare il collegamento a Internet e l'indirizzo";
}

std::string connection_refused(const std::string& url) {
  return "Il server " + server_of(url) + " rifiuta il collegamento";
}

std::string bad_certificate(const std::string& url) {
  return "Il certificato di " + server_of(url) +
         " non è valido: il collegamento sicuro non è stato accettato";
}

std::string secure_connection_failed(const std::string& url) {
  return "Il collegamento sicuro (https) con " + server_of(url) +
         " non è riuscito: il server non lo offre o lo rifiuta";
}

std::string too_many_redirects(const std::string& url) {
  return "Il server " + server_of(url) + " rimanda ad altri indirizzi senza fine (\"" + url + "\")";
}

std::string too_large(const std::string& url, std::uint64_t limit) {
  return "Il file di \"" + url + "\" supera " + megabytes(limit) +
         ": non può essere lo storico del Lotto";
}

std::string cut_short(const std::string& url, std::uint64_t received, std::uint64_t total) {
  std::string text = "Il trasferimento da " + server_of(url) + " si è interrotto dopo " +
                     std::to_string(received) + " byte";
  // A total of 0 stands for an unknown length, so the " di …" part is left out. Received 1000 of
  // 5000 reads "…dopo 1000 byte di 5000".
  if (total > 0)
    text += " di " + std::to_string(total);
  return text;
}

std::string transfer_failed(const std::string& url, const std::string& reason) {
  return "Scaricamento da " + server_of(url) + " non riuscito: " + reason;
}

DownloadResult received_body(const DownloadRequest& request, DownloadResult result,
                             std::optional<std::uint64_t> announced) {
  // Bytes past the announced length belong to no answer: libcurl never hands them
  // over, while Wine's WinHTTP sometimes does. Dropped, both builds read the same body.
  if (announced && result.body.size() > *announced)
    result.body.resize(static_cast<std::size_t>(*announced));
  // After the trim, only a shorter body can still differ. For example, announced 5000 with 3000
  // received gives cut_short(url, 3000, 5000), the body is cleared and the outcome is left as it
  // came.
  if (announced && *announced != result.body.size()) {
    result.failure = cut_short(request.url, result.body.size(), *announced);
    result.body.clear();
    return result;
  }
  // Done equals total here, so the bar ends full. The callback's answer is ignored, because the
  // body is already complete.
  if (request.progress)
    request.progress(result.body.size(), result.body.size());
  result.outcome = DownloadResult::Outcome::kReceived;
  return result;
}

}  // namespace trevanto
