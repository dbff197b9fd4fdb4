// What freexl would read past its buffers for, looked at before it opens the file. The library
// copies a name, a text or a record by the length the file gives, without weighing it against the
// bytes it holds; these walks follow the compound document and the workbook's records the way the
// library does and refuse the lengths it would trust. A file the library refuses by itself (a chain
// that cannot be followed, a first record that is no BOF) is left to it.
#include "platform/spreadsheet/LeituraInterna.h"

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace sheet::interno {

namespace {

constexpr quint32 kFimDaCadeia = 0xFFFFFFFEu;
constexpr quint32 kLivre = 0xFFFFFFFFu;
// the library's record buffer
constexpr qint64 kRegistroMaximo = 8224;

struct Bytes
{
    const char* p;
    qint64 n;
    bool tem(qint64 o, qint64 k) const { return o >= 0 && k >= 0 && o <= n && k <= n - o; }
    quint16 u16(qint64 o) const { return quint16(uchar(p[o]) | uchar(p[o + 1]) << 8); }
    quint32 u32(qint64 o) const { return quint32(u16(o)) | quint32(u16(o + 2)) << 16; }
};

class Composto
{
public:
    explicit Composto(const QByteArray& d) : b_{d.constData(), d.size()} {}

    bool assinado() const
    {
        static const QByteArray assinatura("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        return b_.n >= 512 && QByteArray::fromRawData(b_.p, 8) == assinatura;
    }
    bool tamanhoValido() const { return b_.u16(0x1E) == 9 || b_.u16(0x1E) == 12; }
    qint64 setor() const { return qint64(1) << b_.u16(0x1E); }
    // in 32 bits, as the library reckons it: a sector past the range wraps around
    qint64 inicio(quint32 s) const { return quint32((s + 1) * quint32(setor())); }
    bool cabe(quint32 s) const { return b_.tem(inicio(s), setor()); }
    const Bytes& bytes() const { return b_; }

    // A directory entry's name claims at most its 64 bytes, over the whole directory chain (the
    // table as the header counts it; a chain that cannot be followed is damage too).
    bool nomesCabem() const
    {
        const qint64 setores = b_.n / setor() - 1;
        std::vector<quint32> tabela;
        const auto junta = [&](quint32 s) {
            if (s >= quint32(setores))
                return false;
            for (qint64 o = 0; o < setor(); o += 4)
                tabela.push_back(b_.u32(inicio(s) + o));
            return true;
        };
        const quint32 nTabela = b_.u32(0x2C);
        quint32 lidos = 0;
        for (int i = 0; i < 109 && lidos < nTabela; ++i, ++lidos)
            if (!junta(b_.u32(0x4C + 4 * i)))
                return false;
        quint32 mais = b_.u32(0x44);
        for (qint64 voltas = 0; lidos < nTabela; ++voltas) {
            if (mais >= quint32(setores) || voltas > setores)
                return false;
            for (qint64 o = 0; o + 4 < setor() && lidos < nTabela; o += 4, ++lidos)
                if (!junta(b_.u32(inicio(mais) + o)))
                    return false;
            mais = b_.u32(inicio(mais) + setor() - 4);
        }
        quint32 s = b_.u32(0x30);
        for (qint64 voltas = 0; s != kFimDaCadeia; ++voltas) {
            if (s >= quint32(setores) || s >= tabela.size() || voltas > setores)
                return false;
            for (qint64 e = 0; e < setor(); e += 128)
                if (b_.u16(inicio(s) + e + 0x40) > 64)
                    return false;
            s = tabela[s];
        }
        return true;
    }

    // The allocation table as the library builds it: every header slot in use (one it cannot
    // read refuses the file), then the extra chain, kept as far as it could be read. An extra
    // chain longer than the file goes round in circles: damage.
    struct Tabela
    {
        enum { Lida, Recusada, Circular } estado;
        std::vector<quint32> setores;
    };
    Tabela tabela() const
    {
        auto r = lerTabela();
        if (!r)
            return {Tabela::Recusada, {}};
        if (r->empty() && circular_)
            return {Tabela::Circular, {}};
        return {Tabela::Lida, std::move(*r)};
    }

private:
    std::optional<std::vector<quint32>> lerTabela() const
    {
        std::vector<quint32> t;
        const auto junta = [&](quint32 s) {
            if (!cabe(s))
                return false;
            for (qint64 o = 0; o < setor(); o += 4)
                t.push_back(b_.u32(inicio(s) + o));
            return true;
        };
        for (int i = 0; i < 109; ++i)
            if (const quint32 s = b_.u32(0x4C + 4 * i); s != kLivre && !junta(s))
                return std::nullopt;
        const quint32 extras = b_.u32(0x48);
        if (extras == 0)
            return t;
        quint32 s = b_.u32(0x44), blocos = 0;
        const qint64 porSetor = setor() / 4;
        for (;;) {
            if (!cabe(s))
                return t;
            if (++blocos > quint32(b_.n / setor())) {
                circular_ = true;
                return std::vector<quint32>{};
            }
            bool fim = false;
            quint32 proximo = s;
            for (qint64 i = 0; i < porSetor; ++i) {
                const quint32 v = b_.u32(inicio(s) + 4 * i);
                if (v == kFimDaCadeia) {
                    fim = true;
                    break;
                }
                if (i == porSetor - 1)
                    proximo = v;
                else if (v != kLivre && !junta(v))
                    return t;
            }
            if (blocos == extras || fim)
                break;
            s = proximo;
        }
        if (blocos != extras)
            return std::nullopt;
        return t;
    }

public:
    // The bytes of the chain from `s`, as far as it can be followed inside the file.
    QByteArray cadeia(const std::vector<quint32>& t, quint32 s, qint64 limite) const
    {
        QByteArray r;
        for (qint64 voltas = 0; s != kFimDaCadeia && cabe(s) && r.size() < limite && voltas <= b_.n / setor(); ++voltas) {
            r.append(b_.p + inicio(s), setor());
            if (s >= t.size())
                break;
            s = t[s];
        }
        return r;
    }

private:
    Bytes b_;
    mutable bool circular_ = false;
};

// A record of the workbook stream, as the library meets it. `Grade`: a sheet's record that
// disagrees with the grid its first DIMENSIONS laid out.
enum class Passo { Segue, Para, Defeito, Grade };

// The library lays a sheet's grid out by each DIMENSIONS it meets, keeping the size of a new one
// when it cannot make room for it, and drops the cells that came before; it trusts every cell to
// fall inside. A sheet's records must agree with its first DIMENSIONS.
class Grade
{
public:
    void inicia() { *this = Grade{}; }

    // rows and columns past the last, where the library reads them (`linhasLargas`: in 32 bits)
    Passo dimensoes(const Bytes& r, bool linhasLargas)
    {
        if (!r.tem(0, linhasLargas ? 12 : 8))
            return Passo::Grade;
        const quint32 linhas = linhasLargas ? r.u32(4) : r.u16(2);
        const quint16 colunas = r.u16(linhasLargas ? 10 : 6);
        if (celulas_ || (lida_ && (linhas != linhas_ || colunas != colunas_)))
            return Passo::Grade;
        lida_ = true;
        linhas_ = linhas;
        colunas_ = colunas;
        return Passo::Segue;
    }

    // A cell of the columns `primeira` to `ultima` of its row, whose record needs `minimo` bytes.
    Passo celula(const Bytes& r, qint64 minimo, std::optional<quint32> ultima = std::nullopt)
    {
        if (!r.tem(0, std::max<qint64>(minimo, 4)))
            return Passo::Grade;
        celulas_ = true;
        return dentro(r.u16(0), r.u16(2), ultima.value_or(r.u16(2)));
    }

    // A row that holds cells holds them inside the grid; one of formatting alone (no columns)
    // may lie past the cells.
    Passo linha(const Bytes& r) const
    {
        if (!r.tem(0, 6))
            return Passo::Grade;
        const quint16 primeira = r.u16(2), depois = r.u16(4);
        return depois <= primeira ? Passo::Segue : dentro(r.u16(0), primeira, depois - 1u);
    }

private:
    Passo dentro(quint32 linha, quint32 primeira, quint32 ultima) const
    {
        if (!lida_)
            return Passo::Segue;
        return linha < linhas_ && primeira <= ultima && ultima < colunas_ ? Passo::Segue : Passo::Grade;
    }

    bool lida_ = false, celulas_ = false;
    quint32 linhas_ = 0;
    quint16 colunas_ = 0;
};

class Registros
{
public:
    Passo registro(quint16 tipo, const Bytes& r)
    {
        if (tipo == 0x003C) // CONTINUE
            return anterior_ == 0x00FC ? sst(r) : Passo::Segue;
        anterior_ = tipo;
        if (bof_ != 1) {
            // a BOF first, and after each EOF; otherwise the library gives up
            if (tipo != 0x0809)
                return Passo::Para;
            if (bof_ == -1) {
                const quint16 v = r.n >= 2 ? r.u16(0) : 0;
                if (v != 0x0500 && v != 0x0600)
                    return Passo::Para;
                biff8_ = v == 0x0600;
            }
            bof_ = 1;
            grade_.inicia();
            return Passo::Segue;
        }
        switch (tipo) {
        case 0x000A: // EOF
            bof_ = 0;
            return Passo::Segue;
        case 0x00FC:
            return sst(r);
        case 0x041E: // FORMAT: the BIFF5 one counts its text in one byte
            return biff8_ ? texto(r, 2, 4) : Passo::Segue;
        case 0x0204: // LABEL
            if (const Passo p = grade_.celula(r, 8); p != Passo::Segue)
                return p;
            if (!biff8_)
                return r.tem(6, 2) && r.tem(8, r.u16(6)) ? Passo::Segue : Passo::Defeito;
            return texto(r, 6, 8);
        case 0x0200:
            return grade_.dimensoes(r, biff8_);
        case 0x0208:
            return grade_.linha(r);
        case 0x0203: // NUMBER
            return grade_.celula(r, 14);
        case 0x027E: // RK
        case 0x00FD: // LABELSST
            return grade_.celula(r, 10);
        case 0x0205: // BOOLERR
            return grade_.celula(r, 7);
        case 0x0201: // BLANK
        case 0x0006: // FORMULA
        case 0x00D6: // RSTRING
            return grade_.celula(r, 6);
        case 0x00BD: { // MULRK: the library takes six bytes a cell while more than six are left
            if (!r.tem(0, 6))
                return Passo::Grade;
            const quint32 cada = r.n > 10 ? quint32(r.n - 5) / 6 : 1;
            return grade_.celula(r, 6, r.u16(2) + cada - 1);
        }
        case 0x00BE: // MULBLANK: its last column closes it
            return r.tem(0, 6) ? grade_.celula(r, 6, r.u16(r.n - 2)) : Passo::Grade;
        default:
            return Passo::Segue;
        }
    }

private:
    // The option byte and the fields it announces: where the characters start, whether they take
    // two bytes, and what follows them.
    struct Unicode
    {
        qint64 inicio;
        bool largos;
        quint32 depois;
    };
    static std::optional<Unicode> unicode(const Bytes& r, qint64 p)
    {
        if (!r.tem(p, 1))
            return std::nullopt;
        const uchar m = uchar(r.p[p]);
        qint64 q = p + 1;
        quint32 corridas = 0, extra = 0;
        if (m & 0x08) {
            if (!r.tem(q, 2))
                return std::nullopt;
            corridas = r.u16(q);
            q += 2;
        }
        if (m & 0x04) {
            if (!r.tem(q, 4))
                return std::nullopt;
            extra = r.u32(q);
            q += 4;
        }
        return Unicode{q, (m & 0x01) != 0, extra + corridas * 4};
    }

    // A text counted at `conta` whose option byte is at `opcoes`: all of it inside the record.
    static Passo texto(const Bytes& r, qint64 conta, qint64 opcoes)
    {
        if (!r.tem(conta, 2))
            return Passo::Defeito;
        const qint64 n = r.u16(conta);
        const auto u = unicode(r, opcoes);
        if (!u)
            return Passo::Defeito;
        if (n == 0)
            return Passo::Para;
        return r.tem(u->inicio, u->largos ? 2 * n : n) ? Passo::Segue : Passo::Defeito;
    }

    // The shared strings, with a string cut at a record's end finished in the next one (and only
    // there: the library copies the rest from that one record).
    Passo sst(const Bytes& r)
    {
        qint64 p = 0;
        if (!iniciada_) {
            if (!r.tem(4, 4))
                return Passo::Defeito;
            total_ = r.u32(4);
            if (total_ > 1024 * 1024)
                return Passo::Para;
            iniciada_ = true;
            p = 8;
        } else if (comprimento_ > 0) {
            if (!r.tem(0, 1))
                return Passo::Defeito;
            const bool largos = uchar(r.p[0]) & 0x01;
            const qint64 falta = comprimento_ - feito_;
            if (!r.tem(1, largos ? 2 * falta : falta))
                return largos ? Passo::Defeito : Passo::Para;
            p = 1 + (largos ? 2 * falta : falta) + pular_;
            pular_ = p >= r.n ? quint32(p - r.n) : 0;
            proximoPular_ = 0;
            comprimento_ = feito_ = 0;
            ++atual_;
        }
        for (quint32 i = atual_; i < total_; ++i) {
            if (p >= r.n)
                return Passo::Segue;
            p += proximoPular_;
            if (!r.tem(p, 2))
                return Passo::Defeito;
            const qint64 n = r.u16(p);
            const auto u = unicode(r, p + 2);
            if (!u)
                return Passo::Defeito;
            p = u->inicio;
            pular_ = u->depois;
            proximoPular_ = 0;
            const qint64 bytes = u->largos ? 2 * n : n;
            if (bytes > r.n - p) {
                comprimento_ = n;
                feito_ = u->largos ? (r.n - p) / 2 : r.n - p;
                return Passo::Segue;
            }
            if (n == 0)
                return Passo::Para;
            p += bytes + pular_;
            proximoPular_ = p >= r.n ? quint32(p - r.n) : 0;
            comprimento_ = feito_ = 0;
            pular_ = 0;
            atual_ = i + 1;
        }
        return Passo::Segue;
    }

    Grade grade_;
    quint16 anterior_ = 0;
    int bof_ = -1;
    bool biff8_ = false;
    bool iniciada_ = false;
    quint32 total_ = 0, atual_ = 0, pular_ = 0, proximoPular_ = 0;
    qint64 comprimento_ = 0, feito_ = 0;
};

// The workbook stream's records: a record longer than the library's buffer ends it, as does a
// record of type and length 0 (the mini stream's limit is lower and ends with an error). The
// damage found, if any.
QString registrosCabem(const QByteArray& fluxo, qint64 tamanho, bool mini)
{
    const Bytes b{fluxo.constData(), std::min<qint64>(fluxo.size(), tamanho)};
    Registros r;
    for (qint64 p = 0; b.tem(p, 4);) {
        const quint16 tipo = b.u16(p), n = b.u16(p + 2);
        if ((!mini && tipo == 0 && n == 0) || n > (mini ? 8191 : kRegistroMaximo) || !b.tem(p + 4, n))
            return {};
        switch (r.registro(tipo, Bytes{b.p + p + 4, n})) {
        case Passo::Defeito:
            return u"texto"_s;
        case Passo::Grade:
            return u"dimensões"_s;
        case Passo::Para:
            return {};
        case Passo::Segue:
            break;
        }
        p += 4 + n;
    }
    return {};
}

// BIFF2 to BIFF4 sheets are a bare record stream; the LABEL of BIFF3 and BIFF4 counts its text in
// two bytes. Their cells take the same grid as a workbook's.
QString antigoCabe(const QByteArray& d)
{
    const Bytes b{d.constData(), d.size()};
    if (!b.tem(0, 4))
        return {};
    const quint16 primeiro = b.u16(0);
    if (primeiro != 0x0009 && primeiro != 0x0209 && primeiro != 0x0409)
        return {};
    const bool biff2 = primeiro == 0x0009;
    Grade grade;
    for (qint64 p = 4 + b.u16(2); b.tem(p, 4);) {
        const quint16 tipo = b.u16(p), n = b.u16(p + 2);
        if (tipo == 0x000A || tipo == 0x008E || !b.tem(p + 4, n))
            return {};
        const Bytes r{b.p + p + 4, n};
        Passo passo = Passo::Segue;
        // past its buffer the library skips a record or stops
        if (n > kRegistroMaximo)
            passo = Passo::Segue;
        else if (tipo == (biff2 ? 0x0000 : 0x0200))
            passo = grade.dimensoes(r, false);
        else if (biff2 && (tipo == 0x0002 || tipo == 0x0005 || tipo == 0x0004)) // INTEGER, BOOLERR, LABEL
            passo = grade.celula(r, tipo == 0x0002 ? 9 : 8);
        else if (biff2 && tipo == 0x0003) // NUMBER
            passo = grade.celula(r, 15);
        else if (!biff2 && (tipo == 0x0203 || tipo == 0x0205 || tipo == 0x027E))
            passo = grade.celula(r, tipo == 0x0203 ? 14 : tipo == 0x0205 ? 7 : 10);
        else if (!biff2 && tipo == 0x0204)
            passo = grade.celula(r, 8) != Passo::Segue ? Passo::Grade
                    : r.tem(8, r.u16(6))              ? Passo::Segue
                                                      : Passo::Defeito;
        if (passo == Passo::Grade)
            return u"dimensões"_s;
        if (passo == Passo::Defeito)
            return u"texto"_s;
        p += 4 + n;
    }
    return {};
}

} // namespace

QString defeito_xls(const QByteArray& d)
{
    const Composto c(d);
    if (!c.assinado())
        return antigoCabe(d);
    if (!c.tamanhoValido() || !c.nomesCabem())
        return u"diretório"_s;
    const auto tabela = c.tabela();
    if (tabela.estado == Composto::Tabela::Circular)
        return u"diretório"_s;
    if (tabela.estado == Composto::Tabela::Recusada)
        return {};
    const std::vector<quint32>* t = &tabela.setores;
    // the library looks at the first directory sector only, for the workbook and the root entry
    const Bytes& b = c.bytes();
    const quint32 diretorio = b.u32(0x30);
    if (!c.cabe(diretorio))
        return {};
    std::optional<std::pair<quint32, quint32>> livro, raiz;
    for (qint64 e = c.inicio(diretorio); e < c.inicio(diretorio) + c.setor() && !livro; e += 128) {
        const int n = std::min<int>(b.u16(e + 0x40), 64) / 2;
        QString nome = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.p + e), n);
        nome.truncate(nome.indexOf(QChar(0)) < 0 ? nome.size() : nome.indexOf(QChar(0)));
        const std::pair<quint32, quint32> fluxo{b.u32(e + 0x74), b.u32(e + 0x78)};
        if (nome == u"Root Entry"_s)
            raiz = fluxo;
        if ((nome == u"Workbook"_s || nome == u"Book"_s) && fluxo.first != kLivre)
            livro = fluxo;
    }
    if (!livro)
        return {};
    const quint32 corte = b.u32(0x40) > 0 ? b.u32(0x38) : 0;
    if (livro->second <= corte) {
        // read from the root's stream, which the library copies whole
        if (!raiz)
            return {};
        return registrosCabem(c.cadeia(*t, raiz->first, raiz->second), livro->second, true);
    }
    // the library goes on reading while the chain goes on, whatever the length says
    const QByteArray fluxo = c.cadeia(*t, livro->first, b.n);
    return registrosCabem(fluxo, fluxo.size(), false);
}

} // namespace sheet::interno
