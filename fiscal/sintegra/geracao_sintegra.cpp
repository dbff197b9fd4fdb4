#include "fiscal/sintegra/geracao_sintegra.h"

#include "fiscal/livros/movimento.h"
#include "core/helpers.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDir>
#include <stdexcept>
#include <map>

using namespace Qt::StringLiterals;

namespace sintegra {

namespace {

using livros::Compra;
using livros::Nota;
using livros::Pessoa;

struct Transportadora
{
    QString cnpj, ie, razao;
};

} // namespace

Arquivo monta(db::Database& db, const Parametros& p)
{
    auto log = [&](const QString& r) {
        if (p.log)
            p.log(u"- Registro "_s + r);
    };
    db::Transaction foto(db, db::Transaction::Leitura::Instantaneo);
    struct Fim
    {
        db::Transaction& t;
        ~Fim()
        {
            if (t.active())
                t.rollback();
        }
    } fim{foto};
    db::Query q(db, foto);
    const auto e = livros::le_emitente(q, p.idemitente);
    if (!e)
        throw Recusa(QString::fromUtf8(livros::kSemEmitente));
    if (const auto falta = livros::emitente_incompleto(*e, false))
        throw Recusa(*falta);
    if (const auto r = livros::ie_nao_cabe(e->ie, u"do emitente "_s + e->razao.trimmed()))
        throw Recusa(*r);

    Arquivo a;
    log(u"10"_s);
    a.r10 = {e->cnpj, livros::inscricao_estadual(e->ie), e->razao, e->cidade, e->uf, e->fone, p.inicio, p.fim, QString::number(p.convenio),
             QString::number(p.natureza), p.finalidade.left(1)};
    log(u"11"_s);
    a.r11 = {e->endereco, e->numero, QString(), e->bairro, e->cep, p.responsavel, e->fone};

    const livros::Movimento m = livros::le_movimento(q, *e, p.inicio, p.fim);
    std::map<int, Transportadora> transportadoras;
    if (p.r70) {
        q.setSql(u"select cnpj, ie, razaosocial from transportador where idtransportador = :id"_s);
        for (const Nota& n : m.notas) {
            if (n.idtransportadora == 0 || transportadoras.count(n.idtransportadora))
                continue;
            q.bind(u"id"_s, n.idtransportadora);
            q.open();
            Transportadora t;
            if (!q.eof())
                t = {q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()};
            q.close();
            transportadoras[n.idtransportadora] = t;
        }
    }

    for (const Nota& n : m.notas) {
        const auto& mapa = n.cliente() ? m.clientes : m.fornecedores;
        const auto it = mapa.find(n.codcli);
        const Pessoa vazia;
        const Pessoa& x = it == mapa.end() ? vazia : it->second;
        if (const auto erro = livros::inscricao_invalida(x, n.cliente()))
            throw Recusa(u"Nota fiscal %1 (modelo %2, série %3): %4"_s.arg(n.numero, n.modelo, n.serie, *erro));
        if (const auto erro = livros::ie_nao_cabe(x.ie, u"do "_s + livros::nome_participante(x, n.cliente())))
            throw Recusa(u"Nota fiscal %1 (modelo %2, série %3): %4"_s.arg(n.numero, n.modelo, n.serie, *erro));
        const QString cnpj = livros::digitos(x.cnpjcpf);
        // an issued document to a participant without registration (nothing but punctuation is
        // none) declares it exempt
        const QString inscricao = livros::inscricao_estadual(x.ie);
        const QString ie = inscricao.isEmpty() ? u"ISENTO"_s : inscricao;
        const QString situacao = n.cancelada() ? u"S"_s : u"N"_s;
        std::map<Decimal, R50> grupos;
        for (const livros::ItemNota& i : n.itens) {
            R50& g = grupos[i.icms];
            g.total += i.valortotal;
            g.base += i.bicms;
            g.icms += i.vicms;
            g.aliquota = i.icms;
        }
        for (auto& [k, g] : grupos) {
            log(u"50"_s);
            g.cnpj = cnpj;
            g.ie = ie;
            g.data = n.dataemi;
            g.uf = x.uf;
            g.modelo = n.modelo;
            g.serie = n.serie;
            g.numero = n.numero;
            g.cfop = n.cfop;
            g.emitente = n.de_terceiros() ? u"T"_s : u"P"_s;
            g.situacao = situacao;
            a.r50.push_back(g);
        }
        int item = 0;
        for (const livros::ItemNota& i : n.itens) {
            log(u"54"_s);
            R54 r;
            r.cnpj = cnpj;
            r.modelo = n.modelo;
            r.serie = n.serie;
            r.numero = n.numero;
            r.cfop = n.cfop;
            r.cst = livros::cst_com_origem(i.origem, i.cst);
            r.item = ++item;
            r.codigo = i.nprod;
            r.qtd = i.qtde;
            // the layout's gross value of the item: quantity times unit price
            r.valor = (i.qtde * i.valorprod).arredondado(2);
            r.desconto = i.vdesc;
            r.base = i.bicms;
            r.base_st = i.bicmsst;
            r.ipi = i.vipi;
            r.aliquota = i.icms;
            a.r54.push_back(std::move(r));
            if (p.r75) {
                log(u"75"_s);
                // an item without unit is counted in units, as the inventory's products are
                a.r75.push_back({p.inicio, p.fim, i.nprod, i.ncm, i.descricao, i.un.isEmpty() ? u"UN"_s : i.un, i.ipi,
                                 i.icms, i.bcicmsred, i.bicmsst});
            }
        }
        if (p.r51 && !n.itens.empty()) {
            log(u"51"_s);
            a.r51.push_back({cnpj, ie, n.dataemi, x.uf, n.serie, n.numero, n.cfop, n.totalnota, n.vipi, {}, {}, situacao});
        }
        if (p.r70 && n.idtransportadora != 0 && !transportadoras[n.idtransportadora].cnpj.isEmpty()) {
            const Transportadora& t = transportadoras[n.idtransportadora];
            const QString d = livros::digitos(t.cnpj);
            // named as the participants are: "transportadora 7 - RAPIDO LTDA"
            const QString nome = t.razao.isEmpty() ? u"transportadora %1"_s.arg(n.idtransportadora)
                                                   : u"transportadora %1 - %2"_s.arg(n.idtransportadora).arg(t.razao);
            if (!(d.size() == 14 && valida_cnpj(d)) && !(d.size() == 11 && valida_cpf(d)))
                throw Recusa(u"Nota fiscal %1 (modelo %2, série %3): o CNPJ \"%4\" da %5 não é um CNPJ "
                             u"válido. Corrija o cadastro antes de gerar o arquivo."_s
                                 .arg(n.numero, n.modelo, n.serie, t.cnpj, nome));
            if (const auto erro = livros::ie_nao_cabe(t.ie, u"da "_s + nome))
                throw Recusa(u"Nota fiscal %1 (modelo %2, série %3): %4"_s.arg(n.numero, n.modelo, n.serie, *erro));
            log(u"70"_s);
            R70 r;
            r.cnpj = t.cnpj;
            r.ie = livros::inscricao_estadual(t.ie);
            r.data = n.dataemi;
            r.uf = x.uf;
            r.modelo = n.modelo;
            r.serie = n.serie;
            r.numero = n.numero;
            r.cfop = n.cfop;
            r.total = n.totalnota;
            r.base = n.impbicms;
            r.icms = n.impvicms;
            r.situacao = situacao;
            a.r70.push_back(std::move(r));
        }
    }

    for (const Compra& c : m.compras) {
        const auto it = m.fornecedores.find(c.codfornecedor);
        const Pessoa vazia;
        const Pessoa& x = it == m.fornecedores.end() ? vazia : it->second;
        if (const auto erro = livros::inscricao_invalida(x, false))
            throw Recusa(u"Compra %1 (nota fiscal de entrada %2): %3"_s.arg(c.ncompra, c.nfentrada, *erro));
        if (const auto erro = livros::ie_nao_cabe(x.ie, u"do "_s + livros::nome_participante(x, false)))
            throw Recusa(u"Compra %1 (nota fiscal de entrada %2): %3"_s.arg(c.ncompra, c.nfentrada, *erro));
        std::map<std::pair<Decimal, QString>, R50> grupos;
        for (const livros::ItemEntrada& i : c.entrada) {
            R50& g = grupos[{i.aliq_icms, i.cfopent}];
            g.cfop = i.cfopent;
            g.aliquota = i.aliq_icms;
            g.total += i.vlitem - i.vl_desc;
            g.base += i.vl_bc_icms;
            g.icms += i.vl_icms;
        }
        for (auto& [k, g] : grupos) {
            log(u"50 E"_s);
            g.cnpj = livros::digitos(x.cnpjcpf);
            g.ie = livros::inscricao_estadual(x.ie);
            g.data = c.nfdata;
            g.uf = x.uf;
            g.modelo = c.nfmodelo;
            g.serie = c.nfserie;
            g.numero = c.nfentrada;
            g.emitente = u"T"_s;
            a.r50.push_back(g);
        }
    }

    if (p.r74) {
        for (const livros::Produto& x : livros::le_produtos(q, e->empresa, false)) {
            log(u"74"_s);
            a.r74.push_back({p.agora.date(), x.nprod, x.qtdedisp, (x.qtdedisp * x.precocompra).arredondado(2), u"1"_s,
                             e->cnpj, QString(), e->uf});
            if (p.r75) {
                log(u"75"_s);
                a.r75.push_back({p.inicio, p.fim, x.nprod, x.ncmsh, x.descricao,
                                 x.uncompra.isEmpty() ? u"UN"_s : x.uncompra, x.ipi, x.icms, {}, {}});
            }
        }
    }
    return a;
}

std::optional<QString> gera(db::Database& db, const Parametros& p)
{
    if (const auto r = livros::confere(p.inicio, p.fim, p.pasta, p.idemitente))
        return r;
    try {
        const QStringList l = linhas(monta(db, p));
        return grava(QDir(p.pasta).filePath(u"Sintegra.txt"_s), l);
    } catch (const Recusa& r) {
        return r.mensagem;
    } catch (const db::Error& e) {
        return e.message();
    } catch (const std::overflow_error& e) {
        // a stored amount beyond any real one: said, nothing written
        return u"Não foi possível gerar o arquivo: %1"_s.arg(QString::fromUtf8(e.what()));
    }
}

} // namespace sintegra
