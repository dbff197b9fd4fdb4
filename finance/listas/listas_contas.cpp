#include "finance/listas/listas_contas.h"

#include "core/documentos/linhas.h"
#include "finance/contasrec/contasrec.h"
#include "finance/contasrec/estorno.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

namespace listas {

namespace {
bool receber(const FiltroContas& f) { return f.lado == Lado::Receber; }

QString tabela(Lado l) { return l == Lado::Receber ? QStringLiteral("contasrec") : QStringLiteral("contaspag"); }
QString campoId(Lado l) { return l == Lado::Receber ? QStringLiteral("idcontarec") : QStringLiteral("idcontapag"); }

// " and <coluna> contains the text": POSITION has no pattern, so "%" and "_" are themselves
QString contem(const QString& coluna, const QString& nome)
{
    return QStringLiteral(" and position(%1 in %2) > 0").arg(db::searchParam(nome), coluna);
}

// the status and the period: shared by the list and the chart
QString filtroSituacaoData(const FiltroContas& f, QVariantHash& p)
{
    QString s;
    const QStringList sit = situacoes(f.lado);
    if (f.situacao > 0 && f.situacao < sit.size()) {
        s += QStringLiteral(" and situacao = :psituacao");
        p[QStringLiteral("psituacao")] = sit[f.situacao];
    }
    static const char* const colunas[] = {nullptr, "datacad", "datavencto", "datapag"};
    if (f.tipoData > 0 && f.tipoData < 4) {
        s += QStringLiteral(" and %1 between :pinicio and :pfim").arg(QLatin1String(colunas[f.tipoData]));
        p[QStringLiteral("pinicio")] = f.inicio;
        p[QStringLiteral("pfim")] = f.fim;
    }
    return s;
}

QString base(const FiltroContas& f)
{
    if (receber(f))
        return QStringLiteral(" from contasrec where idcrediario = 0 and idcontarec_reparc is null and empresa = :pempresa");
    return QStringLiteral(" from contaspag where empresa = :pempresa");
}
} // namespace

QString maiusculas_acentos(const QString& texto)
{
    static const QString de = QStringLiteral("áàãâäéèíìóòöõôúùüçñ");
    static const QString para = QStringLiteral("ÁÀÃÂÄÉÈÍÌÓÒÖÕÔÚÙÜÇÑ");
    QString r = texto;
    for (qsizetype i = 0; i < de.size(); ++i)
        r.replace(de[i], para[i]);
    return r;
}

QString maiusculas_simples(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return r;
}

QStringList modos(Lado lado)
{
    if (lado == Lado::Receber)
        return {QStringLiteral("por Cliente"), QStringLiteral("por Cod. Cliente"), QStringLiteral("por Descrição"),
                QStringLiteral("por Nº de Documento")};
    return {QStringLiteral("por Forne. / Func."), QStringLiteral("por Descrição"), QStringLiteral("por Nº de Documento"),
            QStringLiteral("por Espécie")};
}

QStringList situacoes(Lado lado)
{
    if (lado == Lado::Receber)
        return {QStringLiteral("Todos"), situacao::aReceber, situacao::recebida, situacao::cancelada};
    return {QStringLiteral("Todos"), situacao::aPagar, situacao::paga};
}

QStringList tipos_data(Lado lado)
{
    return {QStringLiteral("Nenhum"), QStringLiteral("Emissão"), QStringLiteral("Vencimento"),
            lado == Lado::Receber ? QStringLiteral("Recebimento") : QStringLiteral("Pagamento")};
}

QString sql_lista(const FiltroContas& f, QVariantHash& p)
{
    p[QStringLiteral("pempresa")] = f.empresa;
    QString sql = receber(f) ? sql_contasrec() + base(f).mid(QStringLiteral(" from contasrec").size())
                             : QStringLiteral("select *") + base(f);
    const QString sitData = filtroSituacaoData(f, p);
    // the receivables convert the accents the database's UPPER makes; the payables upper-case
    const auto prepara = [&](const QString& t) {
        return receber(f) ? maiusculas_simples(maiusculas_acentos(t.trimmed())) : t.trimmed().toUpper();
    };
    QString texto;
    const QString t = f.texto.trimmed();
    if (!t.isEmpty()) {
        const auto fim = [&](const QString& coluna) {
            p[QStringLiteral("ptexto")] = QStringLiteral("%") + db::likeEscape(t.toUpper());
            return QStringLiteral(" and %1 like %2 escape '\\'").arg(coluna, db::searchParam(QStringLiteral("ptexto")));
        };
        const auto contido = [&](const QString& coluna) {
            p[QStringLiteral("ptexto")] = prepara(f.texto);
            return contem(QStringLiteral("upper(%1)").arg(coluna), QStringLiteral("ptexto"));
        };
        if (receber(f)) {
            switch (f.modo) {
            case 0: texto = contido(QStringLiteral("cliente")); break;
            case 1:
                // the code as typed, wildcards none
                p[QStringLiteral("ptexto")] = maiusculas_acentos(t);
                texto = QStringLiteral(" and idcliente = %1").arg(db::searchParam(QStringLiteral("ptexto")));
                break;
            case 2: texto = contido(QStringLiteral("nomeconta")); break;
            default: texto = fim(QStringLiteral("ndoc")); break;
            }
        } else {
            switch (f.modo) {
            case 0: texto = contido(QStringLiteral("fornecedor")); break;
            case 1: texto = contido(QStringLiteral("nomeconta")); break;
            case 2: texto = fim(QStringLiteral("ndoc")); break;
            default: texto = contido(QStringLiteral("especie")); break;
            }
        }
    }
    QString plano;
    if (!f.plano.trimmed().isEmpty()) {
        p[QStringLiteral("pplano")] = prepara(f.plano);
        plano = contem(QStringLiteral("upper(grupo)"), QStringLiteral("pplano"));
    }
    // the Part's order of the conditions: the receivables put the text before the plan account
    return sql + sitData + (receber(f) ? texto + plano : plano + texto);
}

std::vector<std::pair<QString, money::Centavos>> grafico(db::Database& db, const FiltroContas& f, bool porEspecie)
{
    QVariantHash p{{QStringLiteral("pempresa"), f.empresa}};
    const QString grupo = porEspecie ? QStringLiteral("especie") : QStringLiteral("grupo");
    // the chart's statement is its own: store-credit and replaced rows count in it, as they do
    // in the company's receivables
    const QString sql = QStringLiteral("select %1 as grupo, sum(valor) as total from ") + tabela(f.lado)
                        + QStringLiteral(" where empresa = :pempresa") + filtroSituacaoData(f, p)
                        + QStringLiteral(" group by %1 order by %1");
    db::Query q(db, sql.arg(grupo));
    for (auto it = p.begin(); it != p.end(); ++it)
        q.bind(it.key(), it.value());
    std::vector<std::pair<QString, money::Centavos>> r;
    for (q.open(); !q.eof(); q.next())
        r.emplace_back(q.value(0).toString(), documentos::decimal(q.value(1)).centavos());
    return r;
}

QString rodape_grafico(const FiltroContas& f)
{
    static const char* const nomes[] = {"", "Data de Emissão: ", "Data de Vencimento: ", "Data de Recebimento: "};
    if (f.tipoData <= 0 || f.tipoData > 3)
        return {};
    return QString::fromUtf8(nomes[f.tipoData]) + f.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
           + f.fim.toString(QStringLiteral("dd/MM/yyyy"));
}

QString estorna(db::Database& db, Lado lado, int id, const QString& vista)
{
    const QString tab = tabela(lado), col = campoId(lado);
    return db::emUnidade(db, [&]() -> QString {
        db::Query q(db, QStringLiteral("select situacao from %1 where %2 = :id with lock").arg(tab, col));
        q.bind(QStringLiteral("id"), id).open();
        if (q.eof())
            return QStringLiteral("Registro não localizado!");
        const QString agora = q.value(0).toString();
        q.close();
        if (agora != vista)
            return QStringLiteral("A conta %1 mudou em outro terminal (situação \"%2\"). Nada foi estornado.").arg(id).arg(agora);
        const bool quitada = agora == situacao::recebida || agora == situacao::paga;
        if (!quitada && agora != situacao::cancelada)
            return QStringLiteral("A conta %1 não está quitada nem cancelada. Nada foi estornado.").arg(id);
        if (quitada)
            return estorno::reabre_quitada(db, lado == Lado::Receber ? estorno::Lado::Receber : estorno::Lado::Pagar, id);
        db::execute(db, QStringLiteral("update %1 set obsfaturamento = null, valorpag = null, valordescjur = null, datapag = null,"
                                       " situacao = :sit where %2 = :id").arg(tab, col),
                    {{QStringLiteral("id"), id}, {QStringLiteral("sit"), lado == Lado::Receber ? situacao::aReceber : situacao::aPagar}});
        return QString();
    });
}

QString exclui(db::Database& db, Lado lado, int id)
{
    if (lado == Lado::Receber)
        return exclui_contarec(db, id);
    return db::emUnidade(db, [&]() -> QString {
        db::Query q(db, QStringLiteral("select situacao from contaspag where idcontapag = :id with lock"));
        q.bind(QStringLiteral("id"), id).open();
        if (q.eof())
            return QStringLiteral("Registro não localizado!");
        if (q.value(0).toString() == situacao::paga)
            return QStringLiteral("Estorne a conta para poder excluí-la!");
        q.close();
        // the month a fixed payable posted it may be posted again
        db::execute(db, QStringLiteral("delete from contaspagfixa_lancadas where idcontapag = :id"), {{QStringLiteral("id"), id}});
        db::execute(db, QStringLiteral("delete from contaspag where idcontapag = :id"), {{QStringLiteral("id"), id}});
        return QString();
    });
}

int fixa_conta(db::Database& db, int idcontapag)
{
    return db::emUnidade(db, [&] {
        const QVariantHash pid{{QStringLiteral("id"), idcontapag}};
        const QVariant vencto = db::scalar(db, QStringLiteral("select datavencto from contaspag where idcontapag = :id"), pid);
        if (!vencto.isValid())
            throw db::Error(QStringLiteral("Registro não localizado!"));
        const int novo = int(db::nextId(db, QStringLiteral("GEN_CONTASPAGFIXA_ID")));
        db::execute(db, QStringLiteral("insert into contaspagfixa (idcontapagfixa, nomeconta, descricao, ndoc, valor, idforne,"
                                       " fornecedor, grupo, idplanoconta, tipodoc, empresa, centrocusto, especie, diavencto)"
                                       " select :novo, nomeconta, descricao, ndoc, valor, idforne, fornecedor, grupo, idplanoconta,"
                                       " tipodoc, empresa, centrocusto, especie, :dia from contaspag where idcontapag = :id"),
                    {{QStringLiteral("novo"), novo}, {QStringLiteral("id"), idcontapag},
                     {QStringLiteral("dia"), vencto.isNull() ? QVariant() : QVariant(vencto.toDate().toString(QStringLiteral("dd")))}});
        return novo;
    });
}

bool compra_existe(db::Database& db, const QVariant& idcompra)
{
    return db::scalar(db, QStringLiteral("select idcompra from compras where idcompra = :id"), {{QStringLiteral("id"), idcompra}}).isValid();
}

QVariant numero_venda(db::Database& db, const QVariant& idvenda)
{
    return db::scalar(db, QStringLiteral("select nvenda from vendas where idvenda = :id"), {{QStringLiteral("id"), idvenda}});
}

bool ordem_servico_existe(db::Database& db, const QVariant& idordem)
{
    return db::scalar(db, QStringLiteral("select idordem from ordemservico where idordem = :id"), {{QStringLiteral("id"), idordem}})
        .isValid();
}

} // namespace listas
