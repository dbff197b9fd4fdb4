/*
 * Reads an .xls through freexl in a forked child and brings the outcome back over a pipe. leDireto
 * does the reading and hands the filled cells to interno::monta. The child writes a tag byte
 * followed by a message, or by the range's origin, width, row count and rows. The parent drains
 * the pipe, waits for the child, and only then decodes those bytes, so writer and reader must
 * agree field for field. When no pipe or child can be had, leDireto runs in the calling process.
 */
#include "platform/spreadsheet/LeituraInterna.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QDataStream>
#include <QTime>
#include <cerrno>
#include <vector>
#include <freexl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace sheet {

namespace {
// Closes the freexl handle on whichever return leDireto takes; a null h means there is nothing to
// close.
struct Fecha
{
    const void* h = nullptr;
    ~Fecha()
    {
        if (h)
            freexl_close(h);
    }
};

std::variant<Planilha, QString> leDireto(const QString& arquivo, const QString& nome, const Limites& limites)
{
    using interno::corrompida;
    {
        // The block closes this QFile before freexl opens the same path. A file that cannot be
        // opened here gives an empty defeito and goes on to freexl_open, whose code then makes the
        // message.
        QFile q(arquivo);
        const QString defeito = q.open(QIODevice::ReadOnly) ? interno::defeito_xls(q.readAll()) : QString();
        if (!defeito.isEmpty())
            return corrompida(nome, defeito);
    }
    Fecha f;
    const QByteArray caminho = QFile::encodeName(arquivo);
    int rc = freexl_open(caminho.constData(), &f.h);
    if (rc != FREEXL_OK)
        return corrompida(nome, u"código %1"_s.arg(rc));
    unsigned int info = 0;
    if (freexl_get_info(f.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return u"A planilha %1 está protegida por senha."_s.arg(nome);
    if (freexl_get_info(f.h, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return corrompida(nome, u"nenhuma folha"_s);
    // the library does not tell which sheet was active when the file was saved: the first one
    if ((rc = freexl_select_active_worksheet(f.h, 0)) != FREEXL_OK)
        return corrompida(nome, u"código %1"_s.arg(rc));
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    if ((rc = freexl_worksheet_dimensions(f.h, &linhas, &colunas)) != FREEXL_OK)
        return corrompida(nome, u"código %1"_s.arg(rc));
    // Checked before any cell is read. The product is taken in 64 bits and can refuse a sheet
    // whose sides both fit: 400,000 rows by 13 columns are 5,200,000 cells, past the default of
    // 5,000,000.
    if (linhas > unsigned(limites.linhas) || colunas > limites.colunas || qint64(linhas) * colunas > limites.celulas)
        return interno::grande(nome);
    std::vector<interno::Celula> celulas;
    for (unsigned int l = 0; l < linhas; ++l) {
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            if ((rc = freexl_get_cell_value(f.h, l, c, &v)) != FREEXL_OK)
                return corrompida(nome, u"código %1"_s.arg(rc));
            QVariant valor;
            switch (v.type) {
            case FREEXL_CELL_INT:
                // Integers become double so that callers meet a single numeric type.
                valor = double(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                valor = v.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                valor = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
                // freexl gives dates and times as text; one that does not match the pattern
                // exactly yields an invalid value, caught after the switch.
                valor = QDate::fromString(QString::fromLatin1(v.value.text_value), u"yyyy-MM-dd"_s);
                break;
            case FREEXL_CELL_DATETIME:
                valor = QDateTime::fromString(QString::fromLatin1(v.value.text_value), u"yyyy-MM-dd hh:mm:ss"_s);
                break;
            case FREEXL_CELL_TIME:
                valor = QTime::fromString(QString::fromLatin1(v.value.text_value), u"hh:mm:ss"_s);
                break;
            default:
                // This continues the column loop, not the switch: empty cells and unknown types
                // add nothing to celulas.
                continue;
            }
            // A date that failed to parse still makes a valid QVariant of type QDate, so its empty
            // toString() is what gives it away, and the cell keeps the library's text. Strings are
            // left out because an empty one is a value in itself, doubles because their union
            // member is a number and not a text pointer.
            if (!valor.isValid() || (valor.typeId() != QMetaType::QString && valor.typeId() != QMetaType::Double
                                     && !valor.toString().size()))
                valor = QString::fromUtf8(v.value.text_value);
            celulas.push_back({int(l), int(c), std::move(valor)});
        }
    }
    return interno::monta(celulas, nome, limites);
}

// A write to a pipe may take fewer bytes than asked or be interrupted by a signal, so it goes on
// from what was already sent.
bool escreveTudo(int fd, const QByteArray& b)
{
    qsizetype feito = 0;
    while (feito < b.size()) {
        const ssize_t n = ::write(fd, b.constData() + feito, size_t(b.size() - feito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        feito += n;
    }
    return true;
}

} // namespace

// freexl reads past its buffers on some malformed files: it runs in a child process, whose
// crash is a refused file instead of the program's end.
std::variant<Planilha, QString> leXls(const QString& arquivo, const Limites& limites)
{
    const QString nome = QFileInfo(arquivo).fileName();
    if (QFileInfo(arquivo).size() > limites.arquivo)
        return interno::grande(nome);
    int canal[2];
    if (::pipe(canal) != 0)
        return leDireto(arquivo, nome, limites);
    const pid_t filho = ::fork();
    if (filho < 0) {
        ::close(canal[0]);
        ::close(canal[1]);
        return leDireto(arquivo, nome, limites);
    }
    // The child works on its own copy of the parent's memory, so the pipe is its only way to
    // return data. It leaves by _exit, which skips the exit handlers and the stdio buffers
    // inherited from the parent.
    if (filho == 0) {
        ::close(canal[0]);
        const auto r = leDireto(arquivo, nome, limites);
        QByteArray b;
        QDataStream out(&b, QIODevice::WriteOnly);
        if (const auto* m = std::get_if<QString>(&r))
            out << quint8(0) << *m;
        else {
            const auto& p = std::get<Planilha>(r);
            out << quint8(1) << qint32(p.primeiraLinha) << qint32(p.primeiraColuna) << qint32(p.colunas)
                << quint64(p.linhas.size());
            for (const QVariantList& l : p.linhas)
                out << l;
        }
        ::_exit(escreveTudo(canal[1], b) ? 0 : 1);
    }
    ::close(canal[1]);
    QByteArray b;
    char buf[65536];
    // Must come before waitpid: a pipe holds little, and a child with a large sheet would block in
    // write while the parent waited for its exit. End of file arrives only because the parent has
    // closed its own write end.
    for (;;) {
        const ssize_t n = ::read(canal[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        b.append(buf, n);
    }
    ::close(canal[0]);
    int estado = 0;
    while (::waitpid(filho, &estado, 0) < 0 && errno == EINTR) {
    }
    const QString falha = interno::corrompida(nome, u"leitura interrompida"_s);
    // A child killed by a signal did not exit normally, and code 1 means the pipe did not take
    // everything; neither stream is decoded.
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        return falha;
    QDataStream in(b);
    quint8 tipo = 0;
    in >> tipo;
    // tipo stays 0 when nothing arrived, so an empty stream lands here too and ends as falha
    // through the status or the empty message.
    if (tipo == 0) {
        QString m;
        in >> m;
        return in.status() == QDataStream::Ok && !m.isEmpty() ? m : falha;
    }
    Planilha p;
    qint32 l0 = 0, c0 = 0, colunas = 0;
    quint64 linhas = 0;
    in >> l0 >> c0 >> colunas >> linhas;
    // The row count is checked before it sizes the vector.
    if (in.status() != QDataStream::Ok || linhas > quint64(limites.linhas))
        return falha;
    p.primeiraLinha = l0;
    p.primeiraColuna = c0;
    p.colunas = colunas;
    p.linhas.resize(size_t(linhas));
    for (QVariantList& l : p.linhas)
        in >> l;
    // QDataStream keeps its first error, so one test after the loop covers every row.
    if (in.status() != QDataStream::Ok)
        return falha;
    return p;
}

} // namespace sheet
