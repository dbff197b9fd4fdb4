#include "registries/clientes/BuscaCliForm.h"

#include "registries/clientes/clientes.h"

#include "core/DM.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "platform/ui/Messages.h"

namespace {
const QString kCampos = QStringLiteral(
    "select tipo, razao, fantasia, cnpjcpf, cod, bloqueado, endereco, numero, bairro, cidade, uf, fone1, email1,"
    " cep, contato, ESPECIE, CONDPAGTO, CONDPAGTODESC, rg, ie from clientes");
const QString kOnde = QStringLiteral(" where bloqueado <> 'Inativo' and empresa = :pempresa");

QString contem(const QString& t) { return u'%' + db::likeEscape(t) + u'%'; }
} // namespace

TBuscaCliForm::TBuscaCliForm(RecebeCliente* receptor, QWidget* parent)
    : ui::BuscaDialog(DM->Database, QStringLiteral("Localizar Cliente"),
                      {QStringLiteral("Razão Social"), QStringLiteral("Nome Fantasia"), QStringLiteral("Telefones"),
                       QStringLiteral("Endereço"), QStringLiteral("Cidade"), QStringLiteral("UF"),
                       QStringLiteral("Contatos"), QStringLiteral("CPF/CNPJ")},
                      {{QStringLiteral("TIPO"), QStringLiteral("Tipo"), 34, Qt::AlignCenter},
                       {QStringLiteral("COD"), QStringLiteral("Código"), 60},
                       {QStringLiteral("RAZAO"), QStringLiteral("Razão Social"), 240},
                       {QStringLiteral("FANTASIA"), QStringLiteral("Nome Fantasia"), 160},
                       {QStringLiteral("CNPJCPF"), QStringLiteral("CNPJ / CPF"), 120},
                       {QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), 200},
                       {QStringLiteral("BLOQUEADO"), QStringLiteral("Bloqueado"), 24}},
                      parent),
      receptor_(receptor)
{
    setObjectName(QStringLiteral("BuscaCliForm"));
    setOrdem(2);
    setCampoDigitacao(QStringLiteral("RAZAO"));
    setLayoutIni(arquivo_programa(QStringLiteral("tabelas.ini")), QStringLiteral("CLIENTES_BUSCA"));
    setGuarda([](const QString& contagem, const QVariantHash& p) {
        if (limite_registros(contagem, p))
            return true;
        avisa_limite_registros();
        return false;
    });
}

ui::ConsultaBusca TBuscaCliForm::consulta(int criterio, const QString& texto)
{
    QString filtro;
    QVariantHash p{{QStringLiteral("pempresa"), DM->empresa()}};
    const QString t = texto.trimmed().toUpper();
    if (!texto.isEmpty()) {
        switch (criterio) {
        case RazaoSocial: filtro = QStringLiteral(" and UPPER(razao) like :t escape '\\'"); p[QStringLiteral("t")] = contem(t); break;
        case NomeFantasia: filtro = QStringLiteral(" and UPPER(fantasia) like :t escape '\\'"); p[QStringLiteral("t")] = contem(t); break;
        case Telefones:
            // phones are compared as typed
            filtro = QStringLiteral(" and (fone1 like :t escape '\\' or fone2 like :t escape '\\' or fone3 like :t escape '\\')");
            p[QStringLiteral("t")] = contem(texto);
            break;
        case Endereco: filtro = QStringLiteral(" and UPPER(endereco) like :t escape '\\'"); p[QStringLiteral("t")] = contem(t); break;
        case Cidade: filtro = QStringLiteral(" and UPPER(cidade) like :t escape '\\'"); p[QStringLiteral("t")] = contem(t); break;
        case UF: filtro = QStringLiteral(" and UPPER(uf) like :t escape '\\'"); p[QStringLiteral("t")] = db::likeEscape(t); break;
        case Contatos: filtro = QStringLiteral(" and UPPER(contato) like :t escape '\\'"); p[QStringLiteral("t")] = contem(t); break;
        case CpfCnpj: {
            QString digitos;
            for (QChar c : texto)
                if (c.isDigit())
                    digitos += c;
            filtro = QStringLiteral(" and replace(replace(replace(cnpjcpf,'.',''),'-',''),'/','') like :t");
            p[QStringLiteral("t")] = digitos;
            break;
        }
        default: break;
        }
    }
    return {kCampos + kOnde + filtro,
            QStringLiteral("select count(idcliente)totreg from clientes") + kOnde + filtro, p};
}

bool TBuscaCliForm::entrega(const QVariantMap& l)
{
    const auto s = [&l](const char* c) { return l.value(QString::fromLatin1(c)).toString(); };
    ClienteBusca c{s("TIPO"), s("RAZAO"), s("FANTASIA"), s("CNPJCPF"), s("COD"), s("BLOQUEADO"), s("ENDERECO"),
                   s("NUMERO"), s("BAIRRO"), s("CIDADE"), s("UF"), s("FONE1"), s("EMAIL1"), s("CEP"), s("CONTATO"),
                   s("ESPECIE"), s("CONDPAGTO"), s("CONDPAGTODESC"), s("RG"), s("IE")};
    if (c.COD.isEmpty())
        return false;
    if (receptor_)
        receptor_->recebe_cliente(c);
    return true;
}

QColor TBuscaCliForm::corLinha(const QVariantMap& l) const
{
    return cor_cliente(l.value(QStringLiteral("BLOQUEADO")).toString());
}

void busca_cliente(RecebeCliente* receptor, const QString& svar, QWidget* parent)
{
    TBuscaCliForm f(receptor, parent);
    f.svar = svar;
    ui::execDialog(f);
}
