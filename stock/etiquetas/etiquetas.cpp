#include "stock/etiquetas/etiquetas.h"

#include "core/config.h"
#include "core/documentos/linhas.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <zint.h>

using namespace Qt::Literals::StringLiterals;

namespace etiquetas {

std::vector<Etiqueta> fila(db::Database& db)
{
    db::Query q(db, u"select idetiqueta, var1, var2, var3, var4, var5, var6, var7, var8 from etiquetas order by idetiqueta"_s);
    q.open();
    std::vector<Etiqueta> r;
    for (; !q.eof(); q.next())
        r.push_back({q.value(0), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                     documentos::decimal(q.value(5)), documentos::decimal(q.value(6)), documentos::decimal(q.value(7)),
                     q.value(8).toString()});
    return r;
}

void insere(db::Database& db, const Etiqueta& e, int quantidade)
{
    db::emUnidade(db, [&] {
        db::Query q(db, u"insert into etiquetas (idetiqueta, var1, var2, var3, var4, var5, var6, var7, var8)"
                        " values (gen_id(gen_etiquetas_id, 1), :v1, :v2, :v3, :v4, :v5, :v6, :v7, :v8)"_s);
        for (int i = 0; i < quantidade; ++i) {
            q.bind(u"v1"_s, e.codigo.left(100)).bind(u"v2"_s, e.referencia.left(100)).bind(u"v3"_s, e.descricao.left(100));
            q.bind(u"v4"_s, e.barras.left(100)).bind(u"v5"_s, documentos::coluna(e.preco1));
            q.bind(u"v6"_s, documentos::coluna(e.preco2)).bind(u"v7"_s, documentos::coluna(e.preco3));
            q.bind(u"v8"_s, e.obs.left(100));
            q.exec();
        }
    });
}

void remove(db::Database& db, const QVariant& id)
{
    db::emUnidade(db, [&] { db::execute(db, u"delete from etiquetas where idetiqueta = :id"_s, {{u"id"_s, id}}); });
}

void remove_todas(db::Database& db)
{
    db::emUnidade(db, [&] { db::execute(db, u"delete from etiquetas"_s); });
}

void observacao_em_todas(db::Database& db, const QString& texto)
{
    db::emUnidade(db, [&] { db::execute(db, u"update etiquetas set var8 = :t"_s, {{u"t"_s, texto.left(100)}}); });
}

QString rotulo(CampoTexto c)
{
    static const QString r[] = {u"Código"_s, u"Referência"_s, u"Descrição"_s, u"Preço 01"_s, u"Preço 02"_s,
                                u"Preço 03"_s, u"Observações"_s, u"Campo Adicional"_s};
    return r[c];
}

QString coluna(CampoTexto c)
{
    static const QString r[] = {u"CODIGO"_s, u"REFERENCIA"_s, u"DESCRICAO"_s, u"PRECO1"_s, u"PRECO2"_s, u"PRECO3"_s, u"OBS"_s, u"OUTRO"_s};
    return r[c];
}

namespace {

Layout layout_de(db::Query& q)
{
    Layout l;
    const auto v = [&](const QString& c) { return q.value(c); };
    l.id = v(u"IDETIQUETASCONF"_s);
    for (int i = 0; i < NCampos; ++i) {
        const QString c = coluna(CampoTexto(i));
        Campo& f = l.campos[i];
        f.visivel = v(c).toInt() == 1;
        f.vert = v(c + u"_VERT"_s).toInt();
        f.horiz = v(c + u"_HORIZ"_s).toInt();
        f.fonte = v(c + u"_FONTE"_s).toInt();
        if (i != Obs)
            f.prefixo = v(c + u"_SUFIXO"_s).toString();
    }
    l.barras = {v(u"CODBARRAS"_s).toInt() == 1, v(u"CODBARRAS_VERT"_s).toInt(), v(u"CODBARRAS_HORIZ"_s).toInt(),
                v(u"CODBARRAS_ALTURA"_s).toInt(), v(u"CODBARRAS_FINA"_s).toInt(), v(u"CODBARRAS_LARGA"_s).toInt(),
                v(u"CODBARRAS_TIPO"_s).toString()};
    l.colunas = v(u"ETQ_COLUNAS"_s).toInt();
    l.maxDescricao = v(u"ETQ_HORIZ"_s).toInt();
    l.vert = v(u"ETQ_VERT"_s).toInt();
    l.topo = v(u"ETQ_TOP"_s).toDouble();
    l.esquerda = v(u"ETQ_ESQ"_s).toDouble();
    l.direita = v(u"ETQ_DIR"_s).toDouble();
    l.espacamento = v(u"ETQ_ESPACAMENTO"_s).toDouble();
    l.temperatura = v(u"ETQ_TEMP"_s).toInt();
    l.tipo = v(u"ETQ_TIPO"_s).toString();
    return l;
}

const QString kLayoutAlterado = u"A configuração das etiquetas foi alterada em outro terminal. Nada foi gravado: feche a configuração e "
                                u"abra-a novamente."_s;

// The layout row as stored, held until the unit ends; refused when it is no longer what the
// window read.
void confere_layout(db::Database& db, const Layout& lido)
{
    if (!lido.id.isValid()) {
        // a first layout another terminal saved since: the table is no longer empty
        if (db::scalar(db, u"select count(*) from etiquetasconf"_s).toInt() > 0)
            throw db::Error(kLayoutAlterado);
        return;
    }
    db::Query q(db, u"select * from etiquetasconf where idetiquetasconf = :id with lock"_s);
    q.bind(u"id"_s, lido.id).open();
    if (q.eof())
        throw db::Error(u"A configuração das etiquetas foi excluída em outro terminal. Nada foi gravado."_s);
    if (!(layout_de(q) == lido))
        throw db::Error(kLayoutAlterado);
}

} // namespace

Layout le_layout(db::Database& db)
{
    db::Query q(db, u"select first 1 * from etiquetasconf order by idetiquetasconf"_s);
    q.open();
    if (q.eof())
        return Layout();
    return layout_de(q);
}

void grava_layout(db::Database& db, Layout& l, const Layout& lido, int empresa, const QString& impressora, const QString& impressoraLida)
{
    db::emUnidade(db, [&] {
        if (impressora != impressoraLida) {
            const QString agora = config::impressora_etiquetas(db, empresa, true);
            if (agora != impressoraLida && agora != impressora)
                throw db::Error(kLayoutAlterado);
            db::execute(db, u"update config set etq_imp = :imp where empresa = :pempresa"_s, {{u"imp"_s, impressora}, {u"pempresa"_s, empresa}});
        }
        l.id = lido.id;
        if (l == lido)
            return;
        confere_layout(db, lido);
        db::Record r(db, u"ETIQUETASCONF"_s, u"IDETIQUETASCONF"_s, u"GEN_ETIQUETASCONF_ID"_s);
        if (lido.id.isValid()) {
            r.load(lido.id); // held and compared above: the update writes the columns the user changed
        } else {
            // the first layout takes the first key, so two terminals saving it at once store one:
            // the second meets the first one's row
            r.clear();
            r.setValue(u"IDETIQUETASCONF"_s, 1);
        }
        for (int i = 0; i < NCampos; ++i) {
            const QString c = coluna(CampoTexto(i));
            const Campo& f = l.campos[i];
            r.setValue(c, f.visivel ? 1 : 0);
            r.setValue(c + u"_VERT"_s, f.vert);
            r.setValue(c + u"_HORIZ"_s, f.horiz);
            r.setValue(c + u"_FONTE"_s, f.fonte);
            if (i != Obs)
                r.setValue(c + u"_SUFIXO"_s, f.prefixo.left(50));
        }
        r.setValue(u"CODBARRAS"_s, l.barras.visivel ? 1 : 0);
        r.setValue(u"CODBARRAS_VERT"_s, l.barras.vert);
        r.setValue(u"CODBARRAS_HORIZ"_s, l.barras.horiz);
        r.setValue(u"CODBARRAS_ALTURA"_s, l.barras.altura);
        r.setValue(u"CODBARRAS_FINA"_s, l.barras.fina);
        r.setValue(u"CODBARRAS_LARGA"_s, l.barras.larga);
        r.setValue(u"CODBARRAS_TIPO"_s, l.barras.tipo.left(10));
        r.setValue(u"ETQ_COLUNAS"_s, l.colunas);
        r.setValue(u"ETQ_HORIZ"_s, l.maxDescricao);
        r.setValue(u"ETQ_VERT"_s, l.vert);
        r.setValue(u"ETQ_TOP"_s, l.topo);
        r.setValue(u"ETQ_ESQ"_s, l.esquerda);
        r.setValue(u"ETQ_DIR"_s, l.direita);
        r.setValue(u"ETQ_ESPACAMENTO"_s, l.espacamento);
        r.setValue(u"ETQ_TEMP"_s, l.temperatura);
        r.setValue(u"ETQ_TIPO"_s, l.tipo.left(10));
        try {
            l.id = r.post();
        } catch (const db::Error& e) {
            if (!lido.id.isValid() && (e.isUniqueViolation() || e.isLockConflict()))
                throw db::Error(kLayoutAlterado);
            throw;
        }
    });
}

QString preco(const money::Decimal& v)
{
    QString t = v.texto(2);
    const qsizetype inicio = t.startsWith(u'-') ? 1 : 0;
    for (qsizetype i = t.indexOf(u',') - 3; i > inicio; i -= 3)
        t.insert(i, u'.');
    return u"R$ "_s + t;
}

std::vector<Item> itens(const Layout& l, const Etiqueta& e)
{
    std::vector<Item> r;
    const auto texto = [&](CampoTexto c, const QString& valor) {
        const Campo& f = l.campos[c];
        if (!f.visivel)
            return;
        QString t = (f.prefixo.isEmpty() || c == Obs ? QString() : f.prefixo) + valor;
        if (c == Descricao)
            t = t.left(std::max(l.maxDescricao, 0));
        r.push_back({false, f.horiz, f.vert, f.fonte, t});
    };
    texto(Codigo, e.codigo);
    texto(Referencia, e.referencia);
    texto(Descricao, e.descricao);
    texto(Preco1, preco(e.preco1));
    texto(Preco2, preco(e.preco2));
    texto(Preco3, preco(e.preco3));
    if (l.barras.visivel)
        r.push_back({true, l.barras.horiz, l.barras.vert, 0, e.barras});
    // the additional field prints its prefix, the fixed text it holds
    if (l.campos[Outro].visivel)
        r.push_back({false, l.campos[Outro].horiz, l.campos[Outro].vert, l.campos[Outro].fonte, l.campos[Outro].prefixo});
    texto(Obs, e.obs);
    return r;
}

labelprint::Linguagem linguagem(const QString& tipo)
{
    if (tipo == u"Pplb"_s)
        return labelprint::Linguagem::Pplb;
    if (tipo == u"Epl2"_s)
        return labelprint::Linguagem::Epl2;
    if (tipo == u"ZPLII"_s)
        return labelprint::Linguagem::Zpl;
    return labelprint::Linguagem::Ppla;
}

QString recusa_colunas(const Layout& l)
{
    if (l.colunas >= 1 && l.colunas <= 3)
        return {};
    return u"A quantidade de etiquetas por linha (%1) deve ser de 1 a 3. Corrija nas configurações das etiquetas."_s.arg(l.colunas);
}

QString aviso_barras(const Etiqueta& e, const QString& motivo)
{
    return u"%1 - %2: %3"_s.arg(e.codigo, e.descricao, motivo);
}

QByteArray trabalho_termico(const Layout& l, const std::vector<Etiqueta>& fila, QStringList* avisos)
{
    labelprint::Trabalho t(linguagem(l.tipo), l.temperatura);
    if (!recusa_colunas(l).isEmpty())
        return t.bytes();
    int coluna = 0;
    for (const Etiqueta& e : fila) {
        if (coluna == 0)
            t.iniciaEtiqueta();
        const int dx = coluna * l.vert;
        for (const Item& i : itens(l, e)) {
            if (i.barras) {
                try {
                    t.barras(i.x + dx, i.y, l.barras.tipo, l.barras.fina, l.barras.larga, l.barras.altura, i.texto);
                } catch (const labelprint::Erro& x) {
                    // the label goes without its bars; the others print
                    if (avisos)
                        *avisos << aviso_barras(e, x.mensagem);
                }
            } else
                t.texto(i.x + dx, i.y, i.fonte, i.texto);
        }
        if (++coluna == l.colunas) {
            t.terminaEtiqueta(1);
            coluna = 0;
        }
    }
    // the last row, not full, is printed as it stands
    t.terminaEtiqueta(1);
    return t.bytes();
}

QString simbologia_recusada(const QString& tipo, const QString& dados)
{
    // the digits the symbology takes without its check digit
    const int n = tipo == u"1"_s ? 7 : tipo == u"2"_s ? 12 : tipo == u"5"_s ? 11 : 0;
    if (n == 0)
        return {};
    const QString nome = n == 7 ? u"EAN-8"_s : n == 12 ? u"EAN-13"_s : u"UPC-A"_s;
    const bool digitos = !dados.isEmpty() && std::all_of(dados.begin(), dados.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // a UPC-A is an EAN-13 that starts with 0
    const bool confere = dados.size() == n + 1 && labelprint::ean_confere(n == 11 ? u'0' + dados : dados);
    if (digitos && (dados.size() == n || confere))
        return {};
    return u"o código de barras \"%1\" não é um %2 válido e não foi impresso."_s.arg(dados, nome);
}

QString recusa_barras_folha(const QString& tipo, const QString& dados)
{
    if (labelprint::tem_controle(dados))
        return u"o código de barras \"%1\" tem caracteres de controle (quebra de linha, tabulação) e não foi impresso."_s.arg(
            QString(dados).replace(QRegularExpression(u"[\\x00-\\x1f\\x7f-\\x9f]"_s), u" "_s).simplified());
    if (const QString r = simbologia_recusada(tipo, dados); !r.isEmpty())
        return r;
    try {
        labelprint::modulos(simbologia_folha(tipo, dados), dados_folha(tipo, dados));
    } catch (const labelprint::Erro&) {
        // zint's own words are English: the shop reads which code and why
        return u"o código de barras \"%1\" não pode ser impresso nesse tipo de código de barras e não foi impresso."_s.arg(dados);
    }
    return {};
}

QString dados_folha(const QString& tipo, const QString& dados)
{
    // a UPC-A is the EAN-13 of a leading 0; taken as twelve digits awaiting their check digit it
    // would print another number
    if (tipo == u"2"_s && dados.size() == 12 && labelprint::ean_confere(u'0' + dados))
        return u'0' + dados;
    return dados;
}

int simbologia_folha(const QString& tipo, const QString& dados)
{
    if (tipo == u"1"_s)
        return dados.size() == 8 ? BARCODE_EANX_CHK : BARCODE_EANX;
    if (tipo == u"2"_s)
        return dados.size() == 13 ? BARCODE_EANX_CHK : BARCODE_EANX;
    if (tipo == u"3"_s)
        return BARCODE_CODE39;
    if (tipo == u"5"_s)
        return dados.size() == 12 ? BARCODE_UPCA_CHK : BARCODE_UPCA;
    if (tipo == u"6"_s)
        return BARCODE_C25INTER;
    return BARCODE_CODE128;
}

} // namespace etiquetas
